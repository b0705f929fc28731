#pragma once
// Paints the UI model with Dear ImGui draw lists over the rendered frame: canvases' images
// (pictures set at run time as GL textures), texts and sliders in draw order, then the
// immediate-mode GUI buttons; our own GL renderer draws the lists. Needs the GL
// context current in paint and in the destructor. Input never goes through ImGui: the
// event system and the Gui model handle the pointer, this is the look only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ui_painter.h"

namespace tl {

class ImGuiUiPainter : public UiPainter {
  public:
    ImGuiUiPainter();
    ~ImGuiUiPainter() override;
    ImGuiUiPainter(const ImGuiUiPainter&) = delete;
    ImGuiUiPainter& operator=(const ImGuiUiPainter&) = delete;

    // The regular face (a DejaVuSans-Bold.ttf next to it is the bold face). Takes effect
    // before the first paint; a file that cannot be read falls back to ImGui's own font.
    void setFontPath(std::string path);
    const std::string& fontPath() const;

    // Text sizes this frame needs and has not baked yet are baked on a worker while the scene
    // is drawn; paint waits for them.
    void prepare(const UiSystem& ui) override;
    void paint(const UiSystem& ui, int width, int height) override;

    // False once the font file could not be read (ImGui's own font is drawn instead).
    bool fontLoaded() const;

    // Pictures of images that have a texture now, and how many uploads they took so far.
    int pictureTextureCount() const;
    std::uint64_t pictureUploads() const;

    // The text sizes baked so far (one atlas each); the bytes the atlases still hold on the
    // CPU (pixels and font copies: none once uploaded), and their textures on the GPU
    // (ImGui's own small font included).
    int fontAtlasCount() const;
    std::size_t fontCpuBytes() const;
    std::size_t fontTextureBytes() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tl
