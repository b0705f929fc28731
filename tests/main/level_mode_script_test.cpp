// Level mode through the program, as a player meets it with the mouse: the first level driven
// from the garage to the result and on to the second, the clock running out, pause and resume,
// free driving, the last level's next-level button, and stored choices that fit nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "tests/support/scripted_run.h"

namespace {

// Plays level mode from input scripts and checks the summary taken where each run ends, by a quit
// line or by the time limit given to play. A step that must wait for the game names an element
// after a question mark, so it follows the scene instead of a fixed time. Level, vehicle and mode
// are seeded as stored values before a run. Levels count from 0 there and from 1 on screen.
class LevelModeScript : public testsupport::ScriptedRun {};

// Drives the first level (straight up the yard): gas to gather speed, coast through the three
// gates, brake as the vehicle rolls into the bay and wait for the meter.
const char* const kDriveLevelOne =
    "?ObjectiveOkButton click ObjectiveOkButton\n"
    "+0.2 press GasButton\n"
    "+4 release GasButton\n"
    "?ParkingFill press BrakeButton\n"
    "+0.7 release BrakeButton\n";

}  // namespace

TEST_F(LevelModeScript, AWholeFlowFromTheGarageThroughLevelOneToLevelTwo) {
    // Joined at run time because the shared drive is a pointer, not a literal the compiler could
    // paste in. Its first step confirms the objective that opens after Level1Button, so it has to
    // stand in the middle. The final move presses nothing; it only waits for the second level's
    // objective to open.
    const std::string flow = std::string(
                                 "?WelcomeBonusClaimButton click WelcomeBonusClaimButton\n"
                                 "+0.5 click GarageButton\n"
                                 "?NextScreenButton click NextScreenButton\n"  // the Scout
                                 "?LevelModeButton click LevelModeButton\n"
                                 "?Level1Button click Level1Button\n") +
                             kDriveLevelOne +
                             "?NextLevelButton click NextLevelButton\n"
                             "?LevelModeButton click LevelModeButton\n"
                             "?Level2Button click Level2Button\n"
                             "?ObjectiveOkButton move 1 1\n"
                             "+1 quit\n";
    const std::string s = play("", flow, 120);
    EXPECT_EQ(text(s, "scene"), "\"GamePlay\"") << s;
    EXPECT_EQ(text(s, "level"), "1");
    EXPECT_EQ(text(s, "vehicle"), "\"Scout\"");
    EXPECT_EQ(text(s, "objective_open"), "true");
    EXPECT_EQ(text(s, "checkpoints"), "\"0 / 4\"");
    EXPECT_EQ(text(s, "level_status"), "\"Successful\"") << "level 1 was won on the way";
    EXPECT_EQ(number(s, "unlocked_levels"), 1);
    EXPECT_EQ(number(s, "total_gems"), 1500) << "the welcome bonus and one level's 1000";
}

TEST_F(LevelModeScript, DrivingLevelOneWinsItOncePaysAndOpensTheNextLevel) {
    const std::string won =
        play("GamePlay", std::string(kDriveLevelOne) + "?NextLevelButton quit\n", 60);
    EXPECT_EQ(text(won, "scene"), "\"GameComplete\"") << won;
    EXPECT_EQ(text(won, "result_screen"), "\"won\"");
    EXPECT_EQ(text(won, "result_title"), "\"LEVEL 1 COMPLETE\"");
    EXPECT_EQ(number(won, "total_gems"), 1000) << "paid once, however long the car stood";
    EXPECT_EQ(number(won, "unlocked_levels"), 1);
}

// Without a hand on the controls the clock runs down: the hurry marker in the last ten
// seconds, TIME'S UP at zero with the game crawling, and the result scene two real seconds on.
TEST_F(LevelModeScript, TheClockRunningOutFailsTheLevelAndTheResultFollows) {
    const std::string idle = "?ObjectiveOkButton click ObjectiveOkButton\n";
    // Without a quit line the limit ends the run. The same idle play is cut three times: at 72
    // seconds with 4 on the clock, at 76 with the failed dialog over the level, at 77.2 in the
    // result scene. A change to the level's time moves all three.
    const std::string hurry = play("GamePlay", idle, 72);
    EXPECT_EQ(text(hurry, "timer_text"), "\"00:04\"") << hurry;
    EXPECT_EQ(text(hurry, "hurry"), "true");
    EXPECT_EQ(text(hurry, "level_status"), "\"\"");

    const std::string over = play("GamePlay", idle, 76);
    EXPECT_EQ(text(over, "scene"), "\"GamePlay\"") << over;
    EXPECT_EQ(text(over, "timer_text"), "\"00:00\"");
    EXPECT_EQ(text(over, "level_status"), "\"Fail\"");
    EXPECT_EQ(text(over, "level_dialog"), "\"failed\"");
    EXPECT_EQ(number(over, "time_scale"), 0.01);

    // At a scale of 0.01 two seconds of game time would take 200 real ones, so the step to the
    // result has to be counted in real time for this run to reach it.
    const std::string result = play("GamePlay", idle, 77.2);
    EXPECT_EQ(text(result, "scene"), "\"GameComplete\"") << result;
    EXPECT_EQ(text(result, "result_screen"), "\"lost\"");
    EXPECT_EQ(number(result, "total_gems"), 0);
}

// The first level's opening hint shows once the objective is confirmed and goes six seconds
// later; the bay's hint shows as the vehicle rolls up to the bay.
TEST_F(LevelModeScript, HintsShowOnTheWay) {
    const std::string confirm = "?ObjectiveOkButton click ObjectiveOkButton\n";
    EXPECT_EQ(text(play("GamePlay", confirm, 1), "hint"),
              "\"Follow the orange gates: steer with the arrow keys or the pads\"");
    EXPECT_EQ(text(play("GamePlay", confirm, 8), "hint"), "\"\"");
    // Ends 1.7 seconds after the meter first shows: 0.7 of braking and 1 of standing. That is long
    // enough for some fill, but the hint must still be up.
    const std::string atTheBay = play("GamePlay", std::string(kDriveLevelOne) + "+1 quit\n", 60);
    EXPECT_EQ(text(atTheBay, "hint"), "\"Stop inside the yellow lines until the meter is full\"")
        << atTheBay;
    EXPECT_GT(number(atTheBay, "parking_fill"), 0);
}

TEST_F(LevelModeScript, PauseHoldsTheGameQuietAndResumeLetsItGo) {
    const std::string paused = play("GamePlay",
                                    "?ObjectiveOkButton click ObjectiveOkButton\n"
                                    "?PauseButton click PauseButton\n"
                                    "+0.5 quit\n",
                                    10);
    EXPECT_EQ(text(paused, "pause_open"), "true") << paused;
    EXPECT_EQ(number(paused, "time_scale"), 0.01);
    EXPECT_EQ(number(paused, "master_volume"), 0);

    const std::string resumed = play("GamePlay",
                                     "?ObjectiveOkButton click ObjectiveOkButton\n"
                                     "?PauseButton click PauseButton\n"
                                     "?ResumeButton click ResumeButton\n"
                                     "+0.5 quit\n",
                                     10);
    EXPECT_EQ(text(resumed, "pause_open"), "false") << resumed;
    EXPECT_EQ(number(resumed, "time_scale"), 1);
    EXPECT_EQ(number(resumed, "master_volume"), 1);
}

// The exit dialog opens over the pause and is closed again with No. Closing it must bring back the
// scale from before it opened, 0.01 here and 1 in the second run, where the level was not paused;
// setting 1 in both would let the clock run behind the pause menu.
TEST_F(LevelModeScript, StayingAfterTheBackKeyLeavesAPausedLevelPaused) {
    const std::string stayed = play("GamePlay",
                                    "?ObjectiveOkButton click ObjectiveOkButton\n"
                                    "?PauseButton click PauseButton\n"
                                    "+0.2 key Escape\n"
                                    "?ExitNoButton click ExitNoButton\n"
                                    "+0.5 quit\n",
                                    10);
    EXPECT_EQ(text(stayed, "exit_dialogs"), "0") << stayed;
    EXPECT_EQ(text(stayed, "pause_open"), "true");
    EXPECT_EQ(number(stayed, "time_scale"), 0.01) << "the clock does not run under the pause";

    const std::string driving = play("GamePlay",
                                     "?ObjectiveOkButton click ObjectiveOkButton\n"
                                     "+0.2 key Escape\n"
                                     "?ExitNoButton click ExitNoButton\n"
                                     "+0.5 quit\n",
                                     10);
    EXPECT_EQ(text(driving, "exit_dialogs"), "0") << driving;
    EXPECT_EQ(number(driving, "time_scale"), 1);
}

TEST_F(LevelModeScript, FreeDrivingHasNoClockAndItsPauseMenuRestartsAndGoesHome) {
    seedInt("FreeMode", 1);
    // 90 seconds is past the point near 76 where an idle level with a clock has failed, so an
    // empty status here means that no clock ended the drive. The gas stays held to the end.
    const std::string driving = play("GamePlay",
                                     "?ObjectiveOkButton click ObjectiveOkButton\n"
                                     "+0.2 press GasButton\n",
                                     90);
    EXPECT_EQ(text(driving, "scene"), "\"GamePlay\"") << driving;
    EXPECT_EQ(text(driving, "timer_text"), "\"\"");
    EXPECT_EQ(text(driving, "checkpoints"), "\"\"");
    EXPECT_EQ(text(driving, "level_status"), "\"\"") << "nothing ends a free drive";
    EXPECT_EQ(text(driving, "level_dialog"), "\"\"");

    const std::string pausedThen =
        "?ObjectiveOkButton click ObjectiveOkButton\n"
        "?PauseButton click PauseButton\n";
    const std::string restart =
        play("GamePlay", pausedThen + "?RestartButton click RestartButton\n+0.1 quit\n", 10);
    EXPECT_EQ(text(restart, "scene_to_load"), "\"GamePlay\"") << restart;
    // The scale outlives a change of scene, so the menu has to lift the pause before it leaves, or
    // the next scene would crawl.
    EXPECT_EQ(number(restart, "time_scale"), 1);
    const std::string home =
        play("GamePlay", pausedThen + "?HomeButton click HomeButton\n+0.1 quit\n", 10);
    EXPECT_EQ(text(home, "scene_to_load"), "\"MainMenu\"") << home;
    EXPECT_EQ(number(home, "master_volume"), 1);
}

// Index 9 is the last of ten, and 9 + 1 would name a level that does not exist, so the stored
// choice stays. The early quit matters: level selection puts the choice back to 0 when it opens,
// which would hide the 9.
TEST_F(LevelModeScript, NextLevelOnTheLastLevelStaysOnIt) {
    seedInt("SelectedLevel", 9);
    seedInt("TotalLevels", 10);
    const std::string s =
        play("GameComplete", "?NextLevelButton click NextLevelButton\n+0.05 quit\n", 5);
    EXPECT_EQ(text(s, "selected_level"), "9") << s;
    EXPECT_EQ(text(s, "scene_to_load"), "\"LevelSelection\"");
}

// One pair of stored choices with the warning each should cause. The last two fields are the parts
// of the log text to look for, and name becomes the end of the test's name.
struct BadChoice {
    const char* name;
    std::string level;  // stored as text when it does not read as a number
    std::string vehicle;
    const char* levelLine;
    const char* vehicleLine;
};

class StoredChoices : public testsupport::ScriptedRun,
                      public ::testing::WithParamInterface<BadChoice> {};

TEST_P(StoredChoices, ThatFitNoLevelOrVehicleAreLoggedAndReadAsTheFirst) {
    const BadChoice& c = GetParam();
    // Stores a value as a number if all of it reads as one, otherwise as text, so one table covers
    // both kinds. stoi stops at the first character it cannot use, so 3x would pass as 3 without
    // the check on used; for a word it throws, and the empty catch leads on to the text being
    // stored.
    const auto store = [this](const std::string& key, const std::string& value) {
        try {
            std::size_t used = 0;
            const int number = std::stoi(value, &used);
            if (used == value.size()) return seedInt(key, number);
        } catch (const std::exception&) {
        }
        seedString(key, value);
    };
    store("SelectedLevel", c.level);
    store("SelectedVehicle", c.vehicle);
    const std::string s = play("GamePlay", "?ObjectiveOkButton click ObjectiveOkButton\n", 3);
    EXPECT_EQ(text(s, "scene"), "\"GamePlay\"") << s;
    EXPECT_EQ(text(s, "level"), "0");
    EXPECT_EQ(text(s, "vehicle"), "\"Scout\"");
    // Three checkpoints mark the first level; the second has four, as the run through both shows.
    EXPECT_EQ(text(s, "checkpoints"), "\"0 / 3\"");
    // Exactly one: a warning repeated at every read of the choice would fail here too.
    EXPECT_EQ(logLines(tl::LogLevel::Warning, c.levelLine), 1);
    EXPECT_EQ(logLines(tl::LogLevel::Warning, c.vehicleLine), 1);
}

// A number below the range, one above it and a word. The names must be unique and made of letters,
// digits or underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(
    GamePlay, StoredChoices,
    ::testing::Values(
        BadChoice{"Negative", "-3", "-1", "SelectedLevel is -3", "SelectedVehicle is -1"},
        BadChoice{"PastTheLast", "10", "4", "SelectedLevel is 10", "SelectedVehicle is 4"},
        BadChoice{"Text", "two", "jeep", "SelectedLevel holds text", "SelectedVehicle holds text"}),
    [](const ::testing::TestParamInfo<BadChoice>& info) { return std::string(info.param.name); });
