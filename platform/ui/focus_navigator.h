#pragma once
// The keyboard and gamepad way through a screen: a focus that moves between the controls a
// pointer could press (visible, enabled, interactable, and on top where they stand, so only
// the top-most open screen's) and presses the one it is on. It shows from the first move and
// hides when a pointer is used; when its control goes away (a dialog closes) it passes to the
// nearest control left. What moves it is the game's choice; the painter draws its ring.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace tl {

class UiSystem;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

class FocusNavigator {
  public:
    explicit FocusNavigator(UiSystem& ui) : ui_(ui) {}

    // The first move shows the focus on the control marked focusFirst, else on the first
    // control in reading order (top row first, left to right); later ones go to the nearest control
    // that way (Next and Previous: in reading order, round and round). With nowhere to go it stays.
    void move(FocusMove how);
    // Shows the focus without moving it (nothing happens when it shows already).
    void show();
    // Until the next move or show.
    void hide();
    bool shown() const { return shown_; }
    // The control the focus is on, if it shows and the control is still reachable.
    Selectable* focused() const;

    // Down and up on the focused control, as a pointer at its centre would: a button clicks
    // when the release comes while the focus is still on it (moving or hiding the focus in
    // between lets go without a click).
    void press();
    void release();
    bool pressing() const { return pressing_.get() != nullptr; }

    // Every control the focus can reach now, in reading order.
    std::vector<Selectable*> reachable() const;
    bool isReachable(const Selectable& control) const;

    // Right after the pointer each frame: a focused control that is gone hands the focus on.
    void beginFrame();

    // The ring's colour.
    Color ringColor{1.0f, 0.80f, 0.22f, 1};

  private:
    Selectable* nearest(Vec2 point) const;
    static Selectable* preferred(const std::vector<Selectable*>& controls);
    // Ends a press without a click (the focus moved on, hid, or lost its control).
    void letGo();

    UiSystem& ui_;
    bool shown_ = false;
    Ref<Selectable> focused_;
    Ref<Selectable> pressing_;
    Vec2 lastCentre_{0, 0};
};

}  // namespace tl
