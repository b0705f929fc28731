#pragma once
// The immediate-mode GUI handed to components' onGui hooks once per frame. Buttons stack
// in one column from the top-left corner of the screen; a backend draws what was laid out.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace tl {

class Gui {
  public:
    struct Layout {
        Vec2 margin{10, 10};  // from the top-left corner, pixels
        Vec2 buttonSize{200, 40};
        float spacing = 8;  // between buttons
    };
    struct ButtonItem {
        std::string label;
        Rect rect;             // screen pixels, y from the bottom
        bool held = false;     // pressed on this button and still down over it
        bool clicked = false;  // released over it this frame after a press on it
    };

    // Lays out a button below the previous one; true in the frame the pointer comes up over
    // it after going down over it. Buttons are told apart by label and their order among
    // buttons with the same label.
    bool button(const std::string& label);

    // The buttons laid out in this frame's pass (or the last one, between passes).
    const std::vector<ButtonItem>& buttons() const { return buttons_; }
    const Layout& layout() const { return layout_; }
    void setLayout(const Layout& layout) { layout_ = layout; }

    // UiSystem runs a pass around the onGui hooks.
    void beginPass(int screenHeight, bool pressed, bool held, bool released, const Vec2& pointer);
    void endPass();

  private:
    Layout layout_;
    std::vector<ButtonItem> buttons_;
    std::vector<std::string> labelsSeen_;
    std::string active_;  // id of the button the pointer went down on
    int screenHeight_ = 0;
    bool pressed_ = false, held_ = false, released_ = false;
    Vec2 pointer_{0, 0};
};

}  // namespace tl
