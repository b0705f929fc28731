#pragma once
// What a drawing backend (the OpenGL window) implements. Graphics::render() calls, once per
// frame: beginFrame, prepareUi, drawScene, drawUi, endFrame. The models in Graphics and UiSystem
// hold everything there is to draw; a backend keeps only its own GPU-side copies.
#include <optional>

#include "platform/render/picture.h"

namespace tl {

class Graphics;
class Camera;
class UiSystem;

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    virtual void beginFrame(const Graphics& graphics) = 0;
    // Before the scene is drawn: UI work that needs no GPU may start beside the drawing.
    virtual void prepareUi(const UiSystem&) {}
    // Every enabled camera in depth order with the renderers and particles it sees.
    virtual void drawScene(const Graphics& graphics) = 0;
    // Canvases and the immediate-mode buttons, over the scene.
    virtual void drawUi(const UiSystem& ui) = 0;
    virtual void endFrame() = 0;
    // One camera's view drawn off screen at the given size and read back.
    virtual std::optional<Picture> capture(const Camera& camera, int width, int height) = 0;
    // Draw calls issued in the last frame.
    virtual int drawCalls() const = 0;
};

}  // namespace tl
