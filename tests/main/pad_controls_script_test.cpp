// The gamepad and the keyboard's menu keys through the program, screen by screen: the focus
// in menus and dialogs, pressing through it, the back button, driving with the sticks and
// triggers, Start, fingers on two controls at once, and a pad unplugged mid-game. The
// runner's taps are checked on the runner scene itself, where the turns can be counted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/input_script.h"
#include "main/script_player.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "scenes/main_scene.h"
#include "tests/support/scripted_run.h"

namespace {

class PadScript : public testsupport::ScriptedRun {
  protected:
    void SetUp() override {
        ScriptedRun::SetUp();
        seedInt("WelcomeBonusClaimed", 1);
    }
    std::string menu(const std::string& script) {
        return play("MainMenu", "?RunButton key Space\n" + script + "+0.5 quit\n", 10);
    }
    std::string level(const std::string& script, double seconds = 20) {
        return play("GamePlay", "?ObjectiveOkButton click ObjectiveOkButton\n" + script, seconds);
    }
};

struct FocusCase {
    const char* name;
    const char* script;
    const char* focus;
};

class MenuFocusScript : public PadScript, public ::testing::WithParamInterface<FocusCase> {};

const FocusCase kFocusCases[] = {
    {"NothingPressed", "", ""},
    {"OneDpadPressShowsItOnRun", "+0.2 pad dpdown\n", "RunButton"},
    {"TwoGoDown", "+0.2 pad dpdown\n+0.2 pad dpdown\n", "LevelsButton"},
    {"ArrowKeysToo", "+0.2 key Down\n+0.2 key Down\n+0.2 key Down\n", "GarageButton"},
    {"AndBackUp", "+0.2 key Down\n+0.2 key Down\n+0.2 key Up\n", "RunButton"},
    {"StickFlicks",
     "+0.2 axis lefty -1\n+0.2 axis lefty 0\n+0.2 axis lefty -0.9\n+0.2 axis lefty -1\n",
     "LevelsButton"},
    // Reading order: the video button on the right sits a little lower than RUN.
    {"TabShowsThenSteps", "+0.2 key Tab\n+0.2 key Tab\n", "WatchForCoinsButton"},
    {"TabGoesOn", "+0.2 key Tab\n+0.2 key Tab\n+0.2 key Tab\n", "LevelsButton"},
    {"ShiftTabGoesBackRoundToTheLast",
     "+0.2 key Tab\n+0.2 keydown Shift\n+0 key Tab\n+0.2 keyup Shift\n", "MotionButton"},
    {"ATapHidesIt", "+0.2 pad dpdown\n+0.2 tap 5 5\n", ""},
    {"AWithoutFocusShowsIt", "+0.2 pad a\n", "RunButton"},
    {"EnterWithoutFocusShowsIt", "+0.2 key Return\n", "RunButton"},
    {"RightOfRunIsTheVideo", "+0.2 pad dpdown\n+0.2 pad dpright\n", "WatchForCoinsButton"},
    // The exit dialog takes the focus on its safe answer, wherever it was in the menu.
    {"BackPutsTheFocusOnStay", "+0.2 pad dpdown\n+0.2 pad b\n+0.3 pad dpup\n", "ExitNoButton"},
    {"AndLeftOfStayIsQuit", "+0.2 pad dpdown\n+0.2 pad b\n+0.3 pad dpleft\n", "ExitYesButton"},
    {"BackFromTheVideoButtonToo",
     "+0.2 pad dpdown\n+0.2 pad dpright\n+0.2 pad b\n+0.3 pad dpdown\n", "ExitNoButton"},
};

}  // namespace

TEST_P(MenuFocusScript, LandsOn) {
    const std::string s = menu(GetParam().script);
    EXPECT_EQ(text(s, "focus"), "\"" + std::string(GetParam().focus) + "\"") << s;
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MenuFocusScript, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PadScript, AAndEnterPressTheFocusedControlAndBIsTheBackKey) {
    // A on Levels: the menu goes to level selection through the loading screen.
    const std::string levels = menu("+0.2 pad dpdown\n+0.2 pad dpdown\n+0.2 pad a\n");
    EXPECT_EQ(text(levels, "scene_to_load"), "\"LevelSelection\"") << levels;

    // Enter on the exit dialog's Stay closes it again.
    const std::string stay =
        menu("+0.2 pad b\n+0.3 pad dpdown\n+0.2 pad dpright\n+0.2 key Return\n+0.3 pad dpdown\n");
    EXPECT_EQ(number(stay, "exit_dialogs"), 0) << stay;
    // The focus goes back to the menu under the dialog.
    EXPECT_NE(text(stay, "focus"), "\"\"") << stay;
    EXPECT_EQ(text(stay, "focus").find("Exit"), std::string::npos) << stay;

    // A pressed twice right after B shows the focus on Stay, then stays: the app goes on.
    const std::string hasty = menu("+0.2 pad b\n+0.3 pad a\n+0.2 pad a\n");
    EXPECT_EQ(number(hasty, "exit_dialogs"), 0) << hasty;
    EXPECT_EQ(text(hasty, "scene"), "\"MainMenu\"");

    const std::string back = menu("+0.2 pad b\n+0.2 pad b\n");
    EXPECT_EQ(number(back, "exit_dialogs"), 2) << "B opens one exit dialog a press, as Escape";
}

TEST_F(PadScript, TheStickSteersAndTheTriggersAreGasAndBrake) {
    const std::string ahead = level("+0.5 axis righttrigger 1\n+0 axis leftx -0.8\n+1.5 quit\n");
    EXPECT_EQ(text(ahead, "drive_input"), "\"gas+left\"") << ahead;
    EXPECT_LT(number(ahead, "steering"), -10);
    EXPECT_GT(number(ahead, "vehicle_speed"), 1);
    EXPECT_EQ(text(ahead, "focus"), "\"\"") << "no focus on the road";

    // Half the trigger: less speed than the whole of it.
    const std::string half = level("+0.5 axis righttrigger 0.55\n+1.5 quit\n");
    EXPECT_GT(number(half, "vehicle_speed"), 0.2);
    EXPECT_LT(number(half, "vehicle_speed"), number(ahead, "vehicle_speed"));

    // A stick resting a little off the centre steers nothing.
    const std::string worn = level("+0.5 axis leftx 0.1\n+0.5 quit\n");
    EXPECT_EQ(text(worn, "drive_input"), "\"\"") << worn;
    EXPECT_EQ(number(worn, "steering"), 0);

    // The left trigger from standing backs the vehicle up.
    const std::string back = level("+0.5 axis lefttrigger 1\n+0 axis leftx 1\n+1.5 quit\n");
    EXPECT_EQ(text(back, "drive_input"), "\"brake+right\"") << back;
    EXPECT_LT(number(back, "vehicle_speed"), -0.5);
    EXPECT_GT(number(back, "steering"), 5);
}

TEST_F(PadScript, YResetsTheVehicleAsTheResetButtonDoes) {
    const std::string rolling = level(
        "+0.5 axis righttrigger 1\n+1.5 axis righttrigger 0\n"
        "+0.05 quit\n");
    ASSERT_GT(number(rolling, "vehicle_speed"), 2) << rolling;
    const std::string reset = level(
        "+0.5 axis righttrigger 1\n+1.5 axis righttrigger 0\n"
        "+0 pad y\n+0.05 quit\n");
    EXPECT_LT(std::abs(number(reset, "vehicle_speed")), 0.5) << "stood up again, still";
}

TEST_F(PadScript, StartPausesTheLevelAndResumesItAndArrowsMoveTheFocusOnlyWhilePaused) {
    const std::string paused = level("+0.5 pad start\n+0.3 key Down\n+0.5 quit\n");
    EXPECT_EQ(text(paused, "pause_open"), "true") << paused;
    EXPECT_NEAR(number(paused, "time_scale"), 0.01, 1e-6);
    EXPECT_NE(text(paused, "focus"), "\"\"") << "arrows move the focus on the pause screen";

    const std::string resumed = level("+0.5 pad start\n+0.3 pad start\n+0.5 quit\n");
    EXPECT_EQ(text(resumed, "pause_open"), "false") << resumed;
    EXPECT_EQ(number(resumed, "time_scale"), 1);

    // Driving, the arrows drive and no focus shows.
    const std::string driving = level("+0.5 keydown Down\n+0.2 keydown Left\n+0.3 quit\n");
    EXPECT_EQ(text(driving, "drive_input"), "\"brake+left\"") << driving;
    EXPECT_EQ(text(driving, "focus"), "\"\"");

    // A pressed through the focus on the pause screen: Resume.
    const std::string viaA =
        level("+0.5 pad start\n?ResumeButton pad dpup\n+0.2 pad dpup\n+0.2 pad a\n+0.5 quit\n");
    EXPECT_EQ(text(viaA, "pause_open"), "false") << viaA;
}

TEST_F(PadScript, TwoFingersHoldGasAndSteerAtOnceAndEachLetsGoOfItsOwn) {
    const std::string both =
        level("+0.5 finger 1 down GasButton\n+0 finger 2 down SteerLeftButton\n+1 quit\n");
    EXPECT_EQ(text(both, "drive_input"), "\"gas+left\"") << both;
    EXPECT_LT(number(both, "steering"), -10);

    const std::string one = level(
        "+0.5 finger 1 down GasButton\n+0 finger 2 down SteerLeftButton\n+0.5 finger 2 up\n"
        "+0.5 quit\n");
    EXPECT_EQ(text(one, "drive_input"), "\"gas\"") << one;

    const std::string other = level(
        "+0.5 finger 1 down GasButton\n+0 finger 2 down SteerLeftButton\n+0.5 finger 1 up\n"
        "+0.5 quit\n");
    EXPECT_EQ(text(other, "drive_input"), "\"left\"") << other;
}

TEST_F(PadScript, APadUnpluggedWhileDrivingPausesTheLevelAndElsewhereChangesNothing) {
    const std::string drive =
        level("+0.3 pad connect\n+0.2 axis righttrigger 1\n+1 pad disconnect\n+0.5 quit\n");
    EXPECT_EQ(text(drive, "pause_open"), "true") << drive;
    EXPECT_NEAR(number(drive, "time_scale"), 0.01, 1e-6);
    EXPECT_EQ(text(drive, "drive_input"), "\"\"") << "the gas it held is let go";
    EXPECT_EQ(text(drive, "pad_connected"), "false");

    const std::string inMenu = menu("+0.2 pad dpdown\n+0.2 pad disconnect\n");
    EXPECT_EQ(text(inMenu, "scene"), "\"MainMenu\"") << inMenu;
    EXPECT_EQ(number(inMenu, "exit_dialogs"), 0);
    EXPECT_EQ(number(inMenu, "time_scale"), 1);
    EXPECT_EQ(text(inMenu, "focus"), "\"RunButton\"");
}

TEST_F(PadScript, TheRunnerStartsOnAPausesOnStartOrAnUnpluggedPadAndResumesOnStart) {
    const std::string started = play("Main", "@1 pad a\n+1 quit\n", 5);
    EXPECT_EQ(text(started, "state"), "\"Playing\"") << started;

    const std::string paused = play("Main", "@1 pad a\n+1 pad start\n+0.5 quit\n", 5);
    EXPECT_EQ(text(paused, "state"), "\"Paused\"") << paused;
    EXPECT_EQ(number(paused, "time_scale"), 0);

    const std::string resumed =
        play("Main", "@1 pad a\n+1 pad start\n+0.5 pad start\n+0.5 quit\n", 5);
    EXPECT_EQ(text(resumed, "state"), "\"Playing\"") << resumed;

    const std::string lost = play("Main", "@1 pad a\n+1 pad disconnect\n+0.5 quit\n", 5);
    EXPECT_EQ(text(lost, "state"), "\"Paused\"") << lost;
    EXPECT_EQ(text(lost, "pad_connected"), "false");

    // Unplugged on the start screen: nothing happens.
    const std::string before = play("Main", "@0.5 pad connect\n+0.5 pad disconnect\n+1 quit\n", 5);
    EXPECT_EQ(text(before, "state"), "\"Prepare\"") << before;
}

namespace {

// The runner scene with a script played into it, frame by frame.
class RunnerPad : public ::testing::Test {
  protected:
    RunnerPad() {
        world_.scenes().add(scenes::kMainScene, scenes::buildMainScene);
        world_.loadSceneNow(scenes::kMainScene);
    }
    void run(const std::string& script, double seconds) {
        const trunkline::ScriptParse parse = trunkline::parseInputScript(script);
        ASSERT_EQ(parse.error, "");
        trunkline::ScriptPlayer player(parse);
        const int frames = int(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            player.beforeFrame(world_);
            world_.frame();
        }
        ASSERT_FALSE(player.failed()) << player.error();
    }
    int taps() { return GameManager::Instance()->playerController->checkRotateTrunk; }

    tl::World world_{tl::WorldOptions::quiet()};
};

}  // namespace

TEST_F(RunnerPad, AAndTheRightTriggerTurnTheLineAndOtherButtonsDoNot) {
    run("@0.5 pad a\n"  // starts the run
        "@1.5 pad a\n"
        "@2 axis righttrigger 1\n@2.5 axis righttrigger 0.2\n@3 axis righttrigger 0.8\n"
        "@3.5 pad dpdown\n@3.7 pad x\n@3.9 pad y\n",
        4.5);
    EXPECT_EQ(GameManager::Instance()->getGameState(), GameState::Playing);
    EXPECT_EQ(taps(), 3) << "A, and the trigger pulled twice past halfway";
    EXPECT_FALSE(world_.ui().focus().shown()) << "the run has no focus to move";
}

TEST_F(RunnerPad, EveryNewFingerIsATapAlsoBesideOneThatStaysDown) {
    run("@0.5 tap 960 700\n"  // starts the run
        "@1.5 finger 1 down 900 600\n"
        "@2 finger 2 down 1000 600\n@2.2 finger 2 up\n"
        "@2.6 finger 3 down 1100 600\n@2.8 finger 3 up\n",
        3.5);
    ASSERT_EQ(GameManager::Instance()->getGameState(), GameState::Playing);
    EXPECT_EQ(taps(), 3) << "the finger held down, then two more beside it";
}
