#pragma once
// A control that is held, not clicked: pedals, steering pads. It is held while the pointer that
// went down on it stays down over it and it is interactable. Sliding off lets go; sliding back
// on while still down takes hold again; the pointer coming up ends it.
#include "platform/ui/selectable.h"

namespace tl {

class HoldButton : public ComponentOf<HoldButton, Selectable> {
  public:
    HoldButton() = default;
    // The hold belongs to the pointer, not to the copy.
    HoldButton(const HoldButton& other) : ComponentOf<HoldButton, Selectable>(other) {}

    bool held() const { return over_ && isPressed() && isActiveAndEnabled(); }
    bool focusable() const override { return false; }

  protected:
    bool looksPressed() const override { return held(); }
    void onPointerDown(const Vec2&) override { over_ = true; }
    void onPointerDrag(const Vec2& p) override;
    void onPointerUp(const Vec2&, bool) override { over_ = false; }

  private:
    bool over_ = false;
};

}  // namespace tl
