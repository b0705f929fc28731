#pragma once
// What a gamepad does on every screen, and the keyboard's menu keys with it. In the runner's
// run, A and the right trigger tap; in a level on the road, the vehicle reads the sticks and
// triggers itself, Y resets it and Start pauses. Everywhere else (menus, dialogs, a paused
// game) the D-pad, a flick of the left stick, the arrow keys and Tab (Shift+Tab back) move
// the UI focus, A and Enter press the focused control, Start resumes a paused game. B is the
// back key on every screen. A pad unplugged in the middle of a run or a drive pauses it.
// One live instance for the app run, kept across scene loads.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {
class FocusNavigator;
}

namespace AdsPackage {

class PadControls : public tl::ComponentOf<PadControls> {
  public:
    // Past these a stick counts as flicked and a trigger as pulled.
    float flickThreshold = 0.5f;
    float triggerThreshold = 0.5f;

    static PadControls* Instance();

    // Who has the controls now.
    enum class Screen { Menu, RunnerPlay, Driving };
    Screen screen() const;

  protected:
    void onCreate() override;
    void onFrame() override;

  private:
    void runnerPlay();
    void driving();
    void menu();
    void moveFocus(tl::FocusNavigator& focus);
    // A pointer tap clear of the runner's buttons, where the bot taps too.
    void tapRunner();
    tl::Vec2 tapPoint() const;
    bool runnerStartScreenOpen() const;
    void pauseForLostPad(Screen now);
};

}  // namespace AdsPackage
