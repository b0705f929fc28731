#pragma once
// Draws the UI model (canvases, and the immediate-mode GUI pass) over a rendered frame. A
// window backend owns one and calls it with its GL context current.
namespace tl {

class UiSystem;

class UiPainter {
  public:
    virtual ~UiPainter() = default;
    // Before the scene is drawn, with the same UI model as the paint that follows: what needs
    // no GL context (baking new text sizes) may start on a worker and be waited for in paint.
    virtual void prepare(const UiSystem&) {}
    // Screen size in pixels; y of the UI model is up from the bottom edge.
    virtual void paint(const UiSystem& ui, int width, int height) = 0;
};

}  // namespace tl
