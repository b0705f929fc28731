#pragma once
// Takes a picture of what the main camera sees when a game ends through the game-over state,
// for the share screen. The first live sharer survives scene loads and keeps the picture.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/picture.h"
#include "platform/time/routine.h"
#include "runner/game_state.h"

namespace Quarnel {

enum class SharedImageType { PNG = 0, GIF = 1, Both = 2 };

class ScreenshotSharer : public tl::ComponentOf<ScreenshotSharer> {
  public:
    struct Statics {
        tl::Ref<ScreenshotSharer> instance;
    };
    static ScreenshotSharer* Instance();

    bool disableSharing = false;
    SharedImageType sharedImageFormat = SharedImageType::PNG;
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";

    // The last capture; made at the first one and reused (the same object) afterwards.
    const std::shared_ptr<tl::Picture>& CapturedScreenshot() const { return capturedScreenshot_; }

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    tl::Routine CRCaptureScreenshot();

    std::shared_ptr<tl::Picture> capturedScreenshot_;
};

}  // namespace Quarnel
