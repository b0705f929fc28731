#pragma once
// Draws the UI model (canvases, and the immediate-mode GUI pass) over a rendered frame. A
// window backend owns one and calls it with its GL context current.
namespace tl {

class UiSystem;

class UiPainter {
  public:
    virtual ~UiPainter() = default;
    // Screen size in pixels; y of the UI model is up from the bottom edge.
    virtual void paint(const UiSystem& ui, int width, int height) = 0;
};

}  // namespace tl
