/*
 * Routes gamepad and menu-key input to whichever part of the game has the controls. Each frame
 * first works out the current screen from the runner's state, the level's state and the clock,
 * then deals with a lost pad and the back button, and last runs the one handler for that screen.
 * Handlers act through the game's own paths: queued taps and keys, the focus navigator, and the
 * same pause and resume methods the on-screen buttons have. No mode is stored between frames, so a
 * pause or a scene change is picked up by the next check.
 */
#include "shell/pad_controls.h"

#include "frontend/character_scroller.h"
#include "frontend/ui_manager.h"
#include "levelmode/game_controller.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/ui_system.h"
#include "runner/game_manager.h"
#include "shell/game_play_button_handler.h"

namespace AdsPackage {

namespace {

using tl::Key;
using tl::PadAxis;
using tl::PadButton;

struct Statics {
    tl::Ref<PadControls> instance;
};

// Below this the shell counts the game as paused (it crawls at 0.01 then).
constexpr float kRunningTimeScale = 0.5f;

// Goes by whether the pause screen is really visible, parents included. The slowed clock alone
// would not tell a pause from other halts. No handler or no screen counts as not paused.
bool levelPaused(tl::World& world) {
    const GamePlayButtonHandler* buttons = world.findFirst<GamePlayButtonHandler>();
    const tl::Object* screen = buttons ? buttons->pauseScreen.get() : nullptr;
    return screen && screen->activeInHierarchy();
}

}  // namespace

PadControls* PadControls::Instance() {
    return tl::classState<Statics>().instance.get();
}

void PadControls::onCreate() {
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

PadControls::Screen PadControls::screen() const {
    // The runner is asked first and wins while it is playing or reviving. In its other states the
    // level is still checked, and Menu is what remains.
    if (const GameManager* runner = GameManager::Instance()) {
        const GameState state = runner->getGameState();
        if (state == GameState::Playing || state == GameState::Revive) return Screen::RunnerPlay;
    }
    const GameController* level = GameController::Instance();
    // Driving needs a vehicle, a level that has not ended and a running clock: a paused level at
    // time scale 0.01 is below 0.5 and so counts as Menu.
    if (level && level->vehicle() && !level->levelEnded() &&
        world().clock().timeScale() >= kRunningTimeScale)
        return Screen::Driving;
    return Screen::Menu;
}

void PadControls::onFrame() {
    tl::Input& in = world().input();
    // Read once, so the lost-pad pause and the handler below work from the same answer even if the
    // pause changes the state in between.
    const Screen now = screen();
    if (in.padDisconnected()) pauseForLostPad(now);
    // The back key, wherever the screen listens for it.
    if (in.padButtonPressed(PadButton::B)) in.queueKey(Key::Escape);
    switch (now) {
        case Screen::RunnerPlay:
            runnerPlay();
            break;
        case Screen::Driving:
            driving();
            break;
        case Screen::Menu:
            menu();
            break;
    }
}

void PadControls::runnerPlay() {
    tl::Input& in = world().input();
    // Taps and turns, nothing to focus: the pause button stays a finger's.
    world().ui().focus().hide();
    if (in.padButtonPressed(PadButton::A) ||
        in.padAxisPushed(PadAxis::RightTrigger, triggerThreshold))
        tapRunner();
    if (in.padButtonPressed(PadButton::Start))
        if (UIManager* ui = UIManager::Instance()) ui->pauseGame();
}

void PadControls::driving() {
    tl::Input& in = world().input();
    world().ui().focus().hide();
    GameController* level = GameController::Instance();
    if (in.padButtonPressed(PadButton::Y) && level) level->resetCar();
    if (in.padButtonPressed(PadButton::Start))
        if (GamePlayButtonHandler* buttons = world().findFirst<GamePlayButtonHandler>())
            buttons->PauseBtnClicked();
}

void PadControls::menu() {
    tl::Input& in = world().input();
    tl::FocusNavigator& focus = world().ui().focus();
    // Focus moves before A is looked at, so a direction and A in the same frame press the newly
    // focused control.
    moveFocus(focus);

    const bool a = in.padButtonPressed(PadButton::A);
    if (a || in.keyPressed(Key::Return)) {
        // With nothing focused, the first press just brings the focus up and activates nothing.
        // The runner's start screen is the exception, and for the pad's A alone: Enter shows the
        // focus there too.
        if (focus.focused())
            focus.press();
        else if (a && runnerStartScreenOpen())
            tapRunner();  // the start screen's "tap anywhere"
        else
            focus.show();
    }
    // A and Enter share one press, so it ends when both are up: letting go of A while Enter is
    // held releases nothing yet.
    if ((in.padButtonReleased(PadButton::A) || in.keyReleased(Key::Return)) &&
        !in.padButtonHeld(PadButton::A) && !in.keyHeld(Key::Return))
        focus.release();

    if (in.padButtonPressed(PadButton::Start)) {
        // Start resumes what it paused; on other screens it is nothing.
        const GameManager* runner = GameManager::Instance();
        UIManager* ui = UIManager::Instance();
        if (runner && ui && runner->getGameState() == GameState::Paused) {
            ui->resumeGame();
        } else if (GameController::Instance() && levelPaused(world())) {
            if (GamePlayButtonHandler* buttons = world().findFirst<GamePlayButtonHandler>())
                buttons->ResumeBtnClicked();
        }
    }
}

void PadControls::moveFocus(tl::FocusNavigator& focus) {
    const tl::Input& in = world().input();
    // The threshold's sign picks the direction: with 0.5, up is LeftY pushed past 0.5 and down is
    // past -0.5. Sources are joined with "or", so D-pad and stick together in one frame make one
    // move.
    const auto pushed = [&](PadButton button, PadAxis axis, float threshold, Key key) {
        return in.padButtonPressed(button) || in.padAxisPushed(axis, threshold) ||
               in.keyPressed(key);
    };
    const float flick = flickThreshold;
    if (pushed(PadButton::DpadUp, PadAxis::LeftY, flick, Key::Up)) focus.move(tl::FocusMove::Up);
    if (pushed(PadButton::DpadDown, PadAxis::LeftY, -flick, Key::Down))
        focus.move(tl::FocusMove::Down);
    const bool left =
        in.padButtonPressed(PadButton::DpadLeft) || in.padAxisPushed(PadAxis::LeftX, -flick);
    const bool right =
        in.padButtonPressed(PadButton::DpadRight) || in.padAxisPushed(PadAxis::LeftX, flick);
    // Kept apart from the pad's left and right because the character scroller handles the arrow
    // keys itself; passing them on would step it twice.
    const bool leftKey = in.keyPressed(Key::Left), rightKey = in.keyPressed(Key::Right);
    if (left || right || leftKey || rightKey) {
        // Character selection steps through the animals with left and right (its own keys).
        if (CharacterScroller* scroller = world().findFirst<CharacterScroller>()) {
            if (left) scroller->MovePrevious();
            if (right) scroller->MoveNext();
        } else {
            if (left || leftKey) focus.move(tl::FocusMove::Left);
            if (right || rightKey) focus.move(tl::FocusMove::Right);
        }
    }
    // Tab moves the focus even on character selection, where left and right are taken by the
    // scroller.
    if (in.keyPressed(Key::Tab))
        focus.move(in.keyHeld(Key::Shift) ? tl::FocusMove::Previous : tl::FocusMove::Next);
}

void PadControls::tapRunner() {
    world().input().queueTap(tapPoint());
}

tl::Vec2 PadControls::tapPoint() const {
    const tl::Graphics& g = world().graphics();
    // A 1080 by 1920 screen gives (540, 1152). runnerStartScreenOpen tests this same point, so
    // what it approves is what the tap will hit.
    return {float(g.screenWidth()) * 0.5f, float(g.screenHeight()) * 0.6f};
}

bool PadControls::runnerStartScreenOpen() const {
    const GameManager* runner = GameManager::Instance();
    const UIManager* ui = UIManager::Instance();
    const tl::Object* tap = ui ? ui->tapToStart.get() : nullptr;
    if (!runner || runner->getGameState() != GameState::Prepare || !tap ||
        !tap->activeInHierarchy())
        return false;
    // Nothing open over it (the settings, a reward): the tap has to land on it.
    const tl::EventSystem& events = world().ui().eventSystem();
    // The element at the tap point is resolved to the control that would take the tap, and that
    // must be the start object itself; a dialog's control or nothing at all gives false.
    const tl::Selectable* hit = tl::EventSystem::controlFor(events.elementAt(tapPoint()));
    return hit && &hit->object() == tap;
}

// As consoles do: the game holds still until the player is back.
void PadControls::pauseForLostPad(Screen now) {
    // On Screen::Menu neither branch applies, so a game already paused is not paused again.
    if (now == Screen::RunnerPlay) {
        if (UIManager* ui = UIManager::Instance()) {
            tl::logDebug("Gamepad lost: the run pauses");
            ui->pauseGame();
        }
    } else if (now == Screen::Driving) {
        if (GamePlayButtonHandler* buttons = world().findFirst<GamePlayButtonHandler>()) {
            tl::logDebug("Gamepad lost: the level pauses");
            buttons->PauseBtnClicked();
        }
    }
}

}  // namespace AdsPackage
