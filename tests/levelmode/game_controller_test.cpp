// The level controller: setting up the chosen level or free mode with the chosen vehicle,
// the objective screen, the outcome (progress, reward, result scene two real seconds later)
// and that a level has one outcome only.
#include "levelmode/game_controller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levelmode/timer.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/vec_near.h"

namespace {

// Levels are numbered from 0, so 9 is the last valid choice and 10 is the first one past the end.
constexpr int kLevels = 10;
constexpr int kVehicles = 3;
// The fixture registers a scene under this name so that the load after an outcome has somewhere to
// go.
constexpr const char* kResultScene = "GameComplete";

// Each level gets its own spot and, below, its own heading, so a vehicle put at the wrong start is
// noticed. Level 1 starts at (10, 0.5, 2) and faces 30 degrees.
tl::Vec3 startOf(int level) {
    return {float(level) * 10, 0.5f, 2};
}
tl::Vec3 facingOf(int level) {
    return {0, float(level) * 30, 0};
}

// A gameplay scene of ten levels, three vehicles, free mode, the timer, the objective screen
// and both dialogs; the result scene is an empty one. Nothing has had its first frame yet.
class LevelController : public ::testing::Test {
  protected:
    // Builds the scene without running a frame. The controller reads the stored choices in its
    // first frame, so each test sets its prefs and flags first and then calls w.frame().
    LevelController() {
        w.scenes().add(kResultScene, [](tl::World&) {});
        for (int i = 0; i < kLevels; ++i) {
            LevelInfo level;
            tl::Object& spot = w.create("Start " + std::to_string(i));
            spot.setPosition(startOf(i));
            spot.setEulerAngles(facingOf(i));
            level.vehiclePosition = tl::Ref<tl::Object>(spot);
            // Level 0 has 30 s and each later one 10 s more, so level 1 has 40 s and its label
            // starts at 00:40.
            level.levelTime = 30 + float(i) * 10;
            level.parentLevelObject = tl::Ref<tl::Object>(w.create("Level " + std::to_string(i)));
            // Level 2 is left without words so that one test can check that the label keeps its
            // own text.
            if (i != 2) level.objectiveInfo.objectiveText = "Objective " + std::to_string(i);
            controller.levelInfo.push_back(level);
        }
        // Only level 1 has objects of its own. The gate starts off and the fence on, the reverse
        // of what the level asks for, so both must visibly change when it is set up.
        controller.levelInfo[1].objectsToEnable = {tl::Ref<tl::Object>(gate)};
        controller.levelInfo[1].objectsToDisable = {tl::Ref<tl::Object>(fence)};
        gate.setActive(false);
        // The vehicles all start switched on, so the setup has to switch off those that were not
        // chosen.
        for (int i = 0; i < kVehicles; ++i)
            controller.vehicleArray.emplace_back(w.create("Car " + std::to_string(i)));
        freeStart.setPosition({5, 1, 5});
        freeStart.setEulerAngles({0, 90, 0});
        controller.freeMode.vehiclePosition = tl::Ref<tl::Object>(freeStart);
        controller.freeMode.parentLevelObject = tl::Ref<tl::Object>(freeWorld);
        freeWorld.setActive(false);
        controller.gameCompleteDialog = tl::Ref<tl::Object>(completeDialog);
        controller.gameFailedDialog = tl::Ref<tl::Object>(failedDialog);
        completeDialog.setActive(false);
        failedDialog.setActive(false);
        controller.objectiveScreen = tl::Ref<tl::Object>(objectiveScreen);
        controller.objectiveText = tl::Ref<tl::Text>(objectiveLabel);
        objectiveScreen.setActive(false);
        timer.TimerText = tl::Ref<tl::Text>(timerLabel);
    }

    tl::Object& level(int i) { return *controller.levelInfo[std::size_t(i)].parentLevelObject; }
    tl::Object& car(int i) { return *controller.vehicleArray[std::size_t(i)]; }
    // Up to `seconds` of game time, stopping on the frame the level ends: the ended level
    // crawls at 0.01 and its scene goes two real seconds later, controller and all.
    void runUntilEnded(double seconds) {
        // The limit ends the loop even if the level never does. The caller's check of levelEnded()
        // then fails instead of the test hanging.
        const double until = w.clock().gameTime() + seconds;
        while (!controller.levelEnded() && w.clock().gameTime() < until) w.frame();
    }
    // Real seconds at the headless frame time.
    void runReal(double seconds) {
        // The small margin absorbs rounding in the summed frame times. Without it a clock a hair
        // short of the target would run one frame too many.
        const double until = w.clock().realTime() + seconds;
        while (w.clock().realTime() + 1e-9 < until) w.frame();
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    // This and the references below belong to the first scene. Once the result scene has loaded,
    // the tests read only the world and the prefs.
    GameController& controller = w.create("Game Controller").add<GameController>();
    Timer& timer = w.create("Timer").add<Timer>();
    tl::Text& timerLabel = w.create("Timer Text").add<tl::Text>("");
    tl::Object& gate = w.create("Gate");
    tl::Object& fence = w.create("Fence");
    tl::Object& freeStart = w.create("Free Start");
    tl::Object& freeWorld = w.create("Free World");
    tl::Object& completeDialog = w.create("Complete Dialog");
    tl::Object& failedDialog = w.create("Failed Dialog");
    tl::Object& objectiveScreen = w.create("Objective Screen");
    tl::Text& objectiveLabel = w.create("Objective Text").add<tl::Text>("Reach the flag");
};

}  // namespace

// Level 1 and vehicle 2 are different numbers, and neither is the default 0, so a mix-up of the
// two keys or an ignored choice shows up.
TEST_F(LevelController, TheFirstFrameSetsUpTheChosenLevelWithTheChosenVehicle) {
    prefs.setInt("SelectedLevel", 1);
    prefs.setInt("SelectedVehicle", 2);
    w.frame();
    EXPECT_EQ(GameController::Instance(), &controller);
    EXPECT_EQ(controller.currentLevel(), 1);
    ASSERT_EQ(controller.vehicle(), &car(2));
    // Checks every car and not just the chosen one: exactly one may be on. The levels are checked
    // the same way below.
    for (int i = 0; i < kVehicles; ++i) EXPECT_EQ(car(i).activeSelf(), i == 2) << "car " << i;
    EXPECT_TRUE(tl::test::near(car(2).position(), startOf(1)));
    EXPECT_TRUE(tl::test::near(car(2).eulerAngles(), facingOf(1)));
    for (int i = 0; i < kLevels; ++i) EXPECT_EQ(level(i).activeSelf(), i == 1) << "level " << i;
    EXPECT_TRUE(timer.isRunning());
    // Level 1 has 30 + 10 = 40 s, and the first frame must not already show a second less.
    EXPECT_EQ(timerLabel.text(), "00:40");
    EXPECT_EQ(objectiveLabel.text(), "Objective 1");
    EXPECT_TRUE(gate.activeSelf());
    EXPECT_FALSE(fence.activeSelf());
    EXPECT_FALSE(freeWorld.activeSelf());
    EXPECT_FALSE(objectiveScreen.activeSelf()) << "this scene does not show it";
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
}

// No vehicle is stored here, so the first one is used and stands at level 2's start, (20, 0.5, 2).
TEST_F(LevelController, ALevelWithoutObjectiveWordsKeepsTheScreensOwn) {
    prefs.setInt("SelectedLevel", 2);
    w.frame();
    EXPECT_EQ(objectiveLabel.text(), "Reach the flag");
    EXPECT_TRUE(tl::test::near(car(0).position(), startOf(2)));
}

// A level is chosen as well, and free mode must win over it: level 1 stays closed, its gate stays
// off and its time is not started.
TEST_F(LevelController, FreeModeOpensItsOwnWorldClosesEveryLevelAndStartsNoCountdown) {
    prefs.setInt("FreeMode", 1);
    prefs.setInt("SelectedLevel", 1);
    prefs.setInt("SelectedVehicle", 1);
    w.frame();
    EXPECT_TRUE(freeWorld.activeSelf());
    for (int i = 0; i < kLevels; ++i) EXPECT_FALSE(level(i).activeSelf()) << "level " << i;
    EXPECT_TRUE(tl::test::near(car(1).position(), {5, 1, 5}));
    EXPECT_TRUE(tl::test::near(car(1).eulerAngles(), {0, 90, 0}));
    EXPECT_FALSE(timer.isRunning());
    // The label was created empty, so this shows that no countdown has written to it.
    EXPECT_EQ(timerLabel.text(), "");
    EXPECT_FALSE(gate.activeSelf()) << "level 1's objects are not free mode's";
}

namespace {

// One stored value that cannot be used. With asText set, the key holds a string and the number in
// value is ignored.
struct BadChoice {
    const char* name;
    const char* key;
    bool asText;
    int value;
};

void PrintTo(const BadChoice& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadChoices : public LevelController, public ::testing::WithParamInterface<BadChoice> {};

}  // namespace

// Only one key is bad in each case and the other is not stored, so both choices must end at 0. The
// warning has to contain the key, which tells whoever reads the log which value was refused.
TEST_P(BadChoices, AreLoggedAndPlayTheFirstLevelWithTheFirstVehicle) {
    const BadChoice& c = GetParam();
    if (c.asText)
        prefs.setString(c.key, "two");
    else
        prefs.setInt(c.key, c.value);
    w.frame();
    EXPECT_EQ(controller.currentLevel(), 0);
    EXPECT_EQ(controller.vehicle(), &car(0));
    EXPECT_TRUE(level(0).activeSelf());
    EXPECT_TRUE(car(0).activeSelf());
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, c.key), 1);
}

// The counts serve as the values just past the end: 10 where the last level is 9, and 3 where the
// last vehicle is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadChoices,
    ::testing::Values(BadChoice{"LevelPastTheLast", "SelectedLevel", false, kLevels},
                      BadChoice{"NegativeLevel", "SelectedLevel", false, -1},
                      BadChoice{"LevelAsText", "SelectedLevel", true, 0},
                      BadChoice{"VehiclePastTheLast", "SelectedVehicle", false, kVehicles},
                      BadChoice{"NegativeVehicle", "SelectedVehicle", false, -1},
                      BadChoice{"VehicleAsText", "SelectedVehicle", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the level list and the vehicle list are empty, yet a level is stored. The current level
// must fall back to 0, and the two calls at the end only have to return without touching a missing
// vehicle or level.
TEST(LevelControllerWithoutLevels, SetsUpNothingAndDoesNotFail) {
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    w.prefs().setInt("SelectedLevel", 3);
    auto& controller = w.create("Game Controller").add<GameController>();
    w.frame();
    EXPECT_EQ(controller.currentLevel(), 0);
    EXPECT_EQ(controller.vehicle(), nullptr);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "no levels"), 1);
    controller.resetCar();  // no vehicle: nothing to do
    controller.objectiveOkClickListener();
}

namespace {

// The stored progress and level count before a win, the level that is won, and the progress
// expected afterwards.
struct ProgressCase {
    const char* name;
    int unlocked;
    int totalLevels;  // -1: not stored
    int level;
    int expected;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class Progress : public LevelController, public ::testing::WithParamInterface<ProgressCase> {};

}  // namespace

// Progress moves on only when the level won equals the stored number, and then by one up to the
// total. With 0 stored, winning level 0 gives 1. With 1 stored, winning level 0 again leaves 1.
// With 8 stored and a total of 8, winning level 8 stays at 8.
TEST_P(Progress, FinishingTheFurthestLevelOpensTheNextUpToTheLast) {
    const ProgressCase& c = GetParam();
    prefs.setInt("UnlockedLevelsCount", c.unlocked);
    // A total of -1 leaves the key out altogether, so the controller has to use its own assumption
    // of nine.
    if (c.totalLevels >= 0) prefs.setInt("TotalLevels", c.totalLevels);
    prefs.setInt("SelectedLevel", c.level);
    w.frame();
    controller.LevelCompleted();
    // The fallback of -100 is not expected by any case, so a key that was never written cannot
    // pass by chance.
    EXPECT_EQ(prefs.getInt("UnlockedLevelsCount", -100), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Progress,
    ::testing::Values(ProgressCase{"FirstLevelOpensTheSecond", 0, 9, 0, 1},
                      ProgressCase{"AnEarlierLevelAgainOpensNothing", 1, 9, 0, 1},
                      ProgressCase{"TheLastOfNineOpensUpToNine", 8, 9, 8, 9},
                      ProgressCase{"NineOpenedMatchesNoLevel", 9, 9, 8, 9},
                      ProgressCase{"CappedAtTheNumberOfLevels", 8, 8, 8, 8},
                      ProgressCase{"WithoutALevelCountNineAreAssumed", 8, -1, 8, 9},
                      ProgressCase{"WithoutALevelCountTheNinthIsTheLast", 9, -1, 9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one win through to the end: payment and status at once, later outcomes refused, then a
// single scene load timed by real seconds.
TEST_F(LevelController, AWinPaysOnceAndOpensTheResultSceneTwoRealSecondsLater) {
    prefs.setInt("TotalGems", 100);
    // Created before the first frame and kept through the win. Its own balance has to move with
    // the stored one, from 100 to 1100, or the two would disagree.
    auto& runnerWallet = w.create("Runner Wallet").add<Quarnel::CoinManager>();
    w.frame();
    // Loads are compared with this number, so the test does not depend on how many came before the
    // outcome.
    const int loadsBefore = w.sceneLoadCount();
    controller.LevelCompleted();
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1100);
    EXPECT_EQ(runnerWallet.Coins(), 1100) << "the runner's cached balance follows";
    EXPECT_EQ(GameController::lastReward(), 1000);
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Successful);
    EXPECT_TRUE(completeDialog.activeSelf());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);

    // A second outcome of the same level changes nothing.
    controller.LevelCompleted();
    controller.levelFailed();
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1100);
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Successful);
    EXPECT_FALSE(failedDialog.activeSelf());
    // One line for the refused win and one for the refused failure.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Debug, "already ended"), 2);

    // 1.9 real seconds are only 0.019 s of game time at this scale. A wait on the game clock would
    // need 200 real seconds, so the load at about 2.1 s proves that real time is used.
    runReal(1.9);
    EXPECT_EQ(w.sceneLoadCount(), loadsBefore) << "1.9 real seconds at time scale 0.01";
    runReal(0.2);
    EXPECT_EQ(w.activeSceneName(), kResultScene);
    EXPECT_EQ(w.sceneLoadCount(), loadsBefore + 1);
    // Long enough for a second load to show if one of the refused outcomes had started its own
    // wait.
    runReal(3);
    EXPECT_EQ(w.sceneLoadCount(), loadsBefore + 1) << "one load for the one outcome";
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1100);
}

// The mirror of the win test: here the failure comes first and must stand against a later win.
TEST_F(LevelController, AFailurePaysNothingAndAWinAfterItDoesNotCount) {
    prefs.setInt("TotalGems", 100);
    prefs.setInt("SelectedLevel", 3);
    w.frame();
    const int loadsBefore = w.sceneLoadCount();
    controller.levelFailed();
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Fail);
    EXPECT_TRUE(failedDialog.activeSelf());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    controller.LevelCompleted();
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Fail);
    // A reward of 0 shows that the refused win did not reach the payment, and the missing progress
    // key below shows that it opened no level either.
    EXPECT_EQ(GameController::lastReward(), 0);
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 100);
    EXPECT_FALSE(prefs.hasKey("UnlockedLevelsCount"));
    EXPECT_FALSE(completeDialog.activeSelf());
    runReal(2.1);
    EXPECT_EQ(w.activeSceneName(), kResultScene);
    EXPECT_EQ(w.sceneLoadCount(), loadsBefore + 1);
}

// 2147483647 is the largest 32-bit signed integer. From 2147483000 there is room for 647 only, so
// the balance stops there and the reported reward is the part actually paid, not 1000.
TEST_F(LevelController, TheRewardStopsAtTheLargestBalance) {
    prefs.setInt("TotalGems", 2147483000);
    w.frame();
    controller.LevelCompleted();
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 2147483647);
    EXPECT_EQ(GameController::lastReward(), 647);
}

TEST_F(LevelController, TheObjectiveScreenHoldsTheGameUntilConfirmed) {
    // Must be set before the first frame, which decides whether the screen is shown and the game
    // slowed down.
    controller.showObjectiveScreen = true;
    prefs.setInt("SelectedLevel", 1);
    int confirmed = 0;
    controller.levelInfo[1].objectiveInfo.objectiveOkEvent.addListener([&] { ++confirmed; });
    // Level 0 is not being played, so its event firing means that the controller confirmed the
    // wrong level.
    controller.levelInfo[0].objectiveInfo.objectiveOkEvent.addListener([] { ADD_FAILURE(); });
    w.frame();
    EXPECT_TRUE(objectiveScreen.activeSelf());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    // The three seconds are game time. They begin while the game crawls, so the screen delays the
    // win along with everything else.
    controller.TimedLevelComplete(3);
    runReal(10);
    EXPECT_FALSE(controller.levelEnded()) << "10 real seconds are 0.1 s of game time here";
    EXPECT_EQ(timerLabel.text(), "00:40") << "the countdown crawls too";

    controller.objectiveOkClickListener();
    EXPECT_FALSE(objectiveScreen.activeSelf());
    EXPECT_EQ(confirmed, 1);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    // 0.1 s passed behind the screen, and 2.8 s more make 2.9 s, just short of 3. The next 0.2 s
    // must bring the end.
    w.runSeconds(2.8);
    EXPECT_FALSE(controller.levelEnded());
    // Stops on the frame in which the level ends, so the controller still exists when the lines
    // below read it.
    runUntilEnded(0.2);
    EXPECT_TRUE(controller.levelEnded());
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Successful);
}

// 1.4 s lies before the 1.5 s wait and 1.6 s after it. Level 0 has 30 s on its timer, so the
// failure cannot come from the countdown.
TEST_F(LevelController, ATimedFailureComesAfterItsGameTime) {
    w.frame();
    controller.TimedLevelFailed(1.5);
    w.runSeconds(1.4);
    EXPECT_FALSE(controller.levelEnded());
    runUntilEnded(0.2);
    EXPECT_TRUE(controller.levelEnded());
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Fail);
}

TEST_F(LevelController, ResetCarPutsTheVehicleUprightThreeUnitsHigher) {
    w.frame();
    tl::Object& vehicle = car(0);
    vehicle.setPosition({1, 2, 3});
    // Tilted about more than one axis and also turned by 45 degrees. The reset clears the heading
    // along with the tilt, which is why forward must be plain z again below.
    vehicle.setEulerAngles({30, 45, 90});
    controller.resetCar();
    // Only the height changes: y goes from 2 to 5, while x and z stay where the vehicle was.
    EXPECT_TRUE(tl::test::near(vehicle.position(), {1, 5, 3}));
    EXPECT_TRUE(tl::test::near(vehicle.up(), {0, 1, 0}));
    EXPECT_TRUE(tl::test::near(vehicle.forward(), {0, 0, 1}));
}
