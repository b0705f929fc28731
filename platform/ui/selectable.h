#pragma once
// Base of the UI controls the pointer presses (Button, Slider). The EventSystem sends a
// press to the nearest enabled one on the element hit or its parents, if interactable.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    // Looks pressed: the pointer went down on it, is still held, and it is interactable.
    bool isPressed() const { return pressed_ && interactable_; }
    // The keyboard and pad focus may rest on it (held controls and sliders are for fingers).
    virtual bool focusable() const { return true; }
    // Where the focus lands when it first shows on this control's screen or comes to it
    // from a screen that closed or was covered: a dialog's safe answer rather than the
    // top-left one.
    bool focusFirst = false;

    const Color& normalColor() const { return normalColor_; }
    const Color& pressedColor() const { return pressedColor_; }
    const Color& disabledColor() const { return disabledColor_; }
    void setNormalColor(const Color& c) { normalColor_ = c; }
    void setPressedColor(const Color& c) { pressedColor_ = c; }
    void setDisabledColor(const Color& c) { disabledColor_ = c; }
    // The tint for the current state.
    Color currentColor() const;

  protected:
    Selectable() = default;
    // The pressed state belongs to the pointer, not to the copy.
    Selectable(const Selectable& other);

    void onDisable() override;
    // Whether it shows the pressed tint; a control may look pressed less often than it is.
    virtual bool looksPressed() const { return pressed_; }
    // What a control does with the pointer; positions are screen pixels.
    virtual void onPointerDown(const Vec2&) {}
    virtual void onPointerDrag(const Vec2&) {}
    // overThis: the pointer came up over this same control.
    virtual void onPointerUp(const Vec2&, bool /*overThis*/) {}

  private:
    friend class EventSystem;
    friend class FocusNavigator;
    void pointerDown(const Vec2& p);
    void pointerDrag(const Vec2& p);
    void pointerUp(const Vec2& p, bool overThis);

    bool interactable_ = true;
    bool pressed_ = false;
    Color normalColor_ = Color::white();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace tl
