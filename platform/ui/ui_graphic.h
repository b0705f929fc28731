#pragma once
// Something a canvas draws (text, an image), with a colour. A raycast target catches the
// pointer: presses on it go to the Button or Slider on it or above it, not through it.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

class UiRect;

class UiGraphic : public Component {
  public:
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour to draw with: the own colour tinted by the state colour of a Button or
    // Slider on the same object.
    Color drawColor() const;
    UiRect* rect() const;

  protected:
    UiGraphic() = default;
    UiGraphic(const UiGraphic&) = default;

    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace tl
