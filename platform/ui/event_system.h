#pragma once
// Routes the pointer to the UI: finds the topmost raycast target under it, presses the
// Button or Slider that owns it, clicks on release over the same control, and keeps the
// selected object.
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace tl {

class UiSystem;
class Object;
class Selectable;

class EventSystem {
  public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // One frame of the primary pointer. UiSystem::beginFrame feeds it from Input.
    void processPointer(bool pressed, bool held, bool released, const Vec2& position);

    // The object of the topmost raycast target under a screen point (active, enabled, on an
    // enabled canvas), or nullptr.
    Object* elementAt(const Vec2& screen) const;
    // The pointer is over a raycast target at this frame's pointer position. Worked out when
    // first asked in a frame without presses, so an idle frame costs no hit test.
    bool pointerOverUi() const;

    Ref<Object> currentSelected() const { return selected_; }
    void setSelected(Object* object) { selected_ = object; }
    // The control the pointer went down on and is still holding, if any.
    Ref<Selectable> pressedControl() const { return pressed_; }

  private:
    // The nearest enabled control on the object or its parents.
    static Selectable* controlFor(Object* hit);

    UiSystem& ui_;
    Ref<Object> selected_;
    Ref<Selectable> pressed_;
    Vec2 position_{0, 0};
    mutable bool pointerOverUi_ = false;
    mutable bool overUiKnown_ = false;
};

}  // namespace tl
