/*
 * Carries a press from pointer down to pointer up, with a flag that lets drags and releases reach
 * the control only after a down.
 */
#include "platform/ui/selectable.h"

namespace tl {

Selectable::Selectable(const Selectable& other)
    : Component(other),
      focusFirst(other.focusFirst),
      interactable_(other.interactable_),
      normalColor_(other.normalColor_),
      pressedColor_(other.pressedColor_),
      disabledColor_(other.disabledColor_) {}

Color Selectable::currentColor() const {
    if (!interactable_) return disabledColor_;
    if (looksPressed()) return pressedColor_;
    return normalColor_;
}

void Selectable::onDisable() {
    // Drops the press without calling onPointerUp; the release that follows is then ignored.
    pressed_ = false;
}

void Selectable::pointerDown(const Vec2& p) {
    pressed_ = true;
    onPointerDown(p);
}

void Selectable::pointerDrag(const Vec2& p) {
    if (pressed_ && interactable_) onPointerDrag(p);
}

void Selectable::pointerUp(const Vec2& p, bool overThis) {
    const bool wasPressed = pressed_;
    // Cleared before the hook, so isPressed() is already false inside onPointerUp.
    pressed_ = false;
    if (wasPressed) onPointerUp(p, overThis);
}

}  // namespace tl
