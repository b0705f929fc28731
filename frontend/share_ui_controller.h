#pragma once
// The share screen: a preview of the captured picture fitted to its container, format
// buttons (still picture or clip) and the share button.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/picture.h"
#include "platform/time/routine.h"

namespace tl {
class Button;
class Image;
class Text;
class UiRect;
}  // namespace tl

class ShareUIController : public tl::ComponentOf<ShareUIController> {
  public:
    enum class ScaleMode { AutoHeight = 0, AutoWidth = 1 };
    enum class ImageFormat { GIF = 0, PNG = 1 };

    std::shared_ptr<const tl::Picture> ImgTex;
    tl::Ref<tl::Object> container;
    tl::Ref<tl::Object> modal;
    tl::Ref<tl::Object> mask;
    tl::Ref<tl::Image> staticImage;
    tl::Ref<tl::Object> noImageMsg;
    tl::Ref<tl::Object> clipPlayer;
    tl::Ref<tl::Object> noClipMsg;
    tl::Ref<tl::Object> toolbar;
    tl::Ref<tl::Object> statusbar;
    tl::Ref<tl::Text> statusText;
    tl::Ref<tl::Image> progressBar;
    tl::Ref<tl::Button> gifButton;
    tl::Ref<tl::Button> pngButton;
    tl::Ref<tl::Object> giphyLogo;
    ScaleMode scaleMode = ScaleMode::AutoHeight;
    tl::Color buttonEnableColor = tl::Color::white();
    tl::Color buttonDisableColor = tl::Color::grey();
    float clipStartDelay = 0.5f;

    ImageFormat ImageType() const { return _imageType; }

    void SwitchFormat();
    void Share();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

  private:
    // Tests read the share message through it.
    friend struct ShareUIControllerProbe;

    std::string ConstructShareMessage() const;
    void ShowToolbar();
    void ShowGifExportingProgress(float progress);
    void ShowGifUploadingProgress(float progress);
    void loadStillPicture();
    tl::Routine startClipView();
    // The desktop's share: the picture as a PNG in the pictures folder, the message on the
    // clipboard, and a line on the status bar saying how it went.
    void saveAndCopy();
    std::optional<std::filesystem::path> freeFileName(const std::filesystem::path& folder) const;
    void showStatus(const std::string& message);

    tl::Ref<tl::UiRect> containerRT;
    tl::Ref<tl::Image> gifButtonImage;
    tl::Ref<tl::Image> pngButtonImage;
    ImageFormat _imageType = ImageFormat::PNG;
};
