#pragma once
// Routes the pointer to the UI: finds the topmost raycast target under it, presses the
// Button or Slider that owns it, clicks on release over the same control, and keeps the
// selected object. Every other finger on a touch screen is a pointer of its own, so one
// finger holds a control while another holds or presses a second one.
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"

namespace tl {

class UiSystem;
class Object;
class Selectable;
class UiGraphic;

class EventSystem {
  public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // One frame of the primary pointer. UiSystem::beginFrame feeds it from Input.
    void processPointer(bool pressed, bool held, bool released, const Vec2& position);
    // One frame of the other fingers (Input::touches). A control already held by one pointer
    // is not taken by another; a finger that goes away lets go of its control.
    void processTouches(const std::vector<Touch>& touches);

    // The object of the topmost raycast target under a screen point (active, enabled, on an
    // enabled canvas), or nullptr.
    Object* elementAt(const Vec2& screen) const;
    // The pointer is over a raycast target at this frame's pointer position. Worked out when
    // first asked in a frame without presses, so an idle frame costs no hit test.
    bool pointerOverUi() const;

    // Inside a step of a background load, the selection that scene's build sets: it takes
    // effect when the scene switches in.
    Ref<Object> currentSelected() const;
    void setSelected(Object* object);
    // The World's, at the end of a background load: what its build set goes live, or away.
    void commitStaged();
    void discardStaged();
    // The control the pointer went down on and is still holding, if any.
    Ref<Selectable> pressedControl() const { return pressed_; }
    // Held by the primary pointer or by one of the other fingers.
    bool isHeldByPointer(const Selectable& control) const;

    // The nearest enabled control on the object or its parents.
    static Selectable* controlFor(Object* hit);

  private:
    UiSystem& ui_;
    Ref<Object> selected_;
    Ref<Object> stagedSelected_;
    bool hasStagedSelected_ = false;
    Ref<Selectable> pressed_;
    std::vector<std::pair<long long, Ref<Selectable>>> touchControls_;  // finger, its control
    mutable std::vector<UiGraphic*> hitScratch_;  // the hit test's list, kept between frames
    Vec2 position_{0, 0};
    mutable bool pointerOverUi_ = false;
    mutable bool overUiKnown_ = false;
};

}  // namespace tl
