// A level's end through the program, as a person meets it: a fixture level (ten levels of
// three seconds, a finish button) won or run out of time, the result scene two real seconds
// later, and its ways on; the result scene opened on its own, and its rate prompt.
#include <gtest/gtest.h>

#include <string>

#include "levelmode/game_controller.h"
#include "levelmode/level_info.h"
#include "levelmode/timer.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "tests/support/scripted_run.h"

namespace {

// Builds a small level with a finish button in place of driving, registers it as an extra scene
// and plays it through to the program's own result scene. The tests seed stored values such as the
// level, the gems and the rate count, let the level be won by the button or lost by waiting, and
// compare the summary afterwards. Others open the result scene directly, where no level has been
// played.
constexpr const char* kFixtureLevel = "Fixture Level";

void buildFixtureLevel(tl::World& world) {
    using namespace scenes::ui;
    scenes::buildShellServices(world);
    tl::Object& canvasObject = world.create("Fixture UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(tl::Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");

    auto& controller = world.create("Game Controller").add<GameController>();
    // Ten entries, so a stored level from 0 to 9 has one. Each refers to a course object of its
    // own, created in the same step.
    for (int i = 0; i < 10; ++i) {
        LevelInfo level;
        level.levelTime = 3;
        level.parentLevelObject = tl::Ref<tl::Object>(world.create("Course"));
        controller.levelInfo.push_back(level);
    }
    auto& timer = world.create("Timer").add<Timer>();
    tl::Object& clock = element(world, root, "Level Timer", {300, 100}, {0, -80}, {0.5f, 1});
    timer.TimerText = tl::Ref<tl::Text>(text(world, clock, "", 60));
    // The click calls LevelCompleted on the controller directly, so a script wins with one step,
    // provided it comes before the three seconds are over.
    button(world, root, "FinishButton", "Finish", {300, 120}, {0, 0}, kGreen)
        .onClick()
        .add(controller, &GameController::LevelCompleted);
}

class LevelResultScript : public testsupport::ScriptedRun {
  protected:
    // Set in the constructor so that the scene can be opened by name as soon as a test body calls
    // play.
    LevelResultScript() {
        extraScenes = [](tl::SceneRegistry& scenes) {
            scenes.add(kFixtureLevel, buildFixtureLevel);
        };
    }
};

// Waits on the result scene's won screen until the coins have counted up.
const char* kWinAndLook =
    "?FinishButton click FinishButton\n"
    "?NextLevelButton move 1 1\n"
    "+4 quit\n";

}  // namespace

TEST_F(LevelResultScript, AWonLevelShowsItsNumberAndCountsTheRewardIn) {
    // Level index 2 is the third level. The win adds 1000 to the 50 gems, takes the unlocked count
    // from 2 to 3 and brings the rate count to 1, one short of the prompt.
    seedInt("SelectedLevel", 2);
    seedInt("UnlockedLevelsCount", 2);
    seedInt("TotalLevels", 10);
    seedInt("TotalGems", 50);
    const std::string s = play(kFixtureLevel, kWinAndLook, 12);
    EXPECT_EQ(text(s, "scene"), "\"GameComplete\"") << s;
    EXPECT_EQ(text(s, "result_screen"), "\"won\"");
    EXPECT_EQ(text(s, "result_title"), "\"LEVEL 3 COMPLETE\"");
    EXPECT_EQ(text(s, "total_gems"), "1050");
    EXPECT_EQ(text(s, "coin_label"), "\"1050\"");
    EXPECT_EQ(text(s, "unlocked_levels"), "3");
    EXPECT_EQ(text(s, "rate_count"), "1");
    EXPECT_EQ(text(s, "rate_prompt"), "false");
    EXPECT_EQ(text(s, "scene_to_load"), "\"MainMenu\"") << "opened directly, not through loading";
    EXPECT_EQ(number(s, "time_scale"), 0.01) << "the level's end screen keeps the game paused";
}

TEST_F(LevelResultScript, NextLevelStoresTheFollowingLevelAndOpensLevelSelection) {
    seedInt("SelectedLevel", 2);
    // Two runs, because level selection puts the stored level back to 0. The first stops on the
    // loading screen, where 2 + 1 = 3 can still be read; the second goes on to the selection
    // scene.
    const std::string loading = play(kFixtureLevel,
                                     "?FinishButton click FinishButton\n"
                                     "?NextLevelButton click NextLevelButton\n"
                                     "?LoadingSlider quit\n",
                                     12);
    EXPECT_EQ(text(loading, "scene"), "\"Loading\"") << loading;
    EXPECT_EQ(text(loading, "scene_to_load"), "\"LevelSelection\"");
    EXPECT_EQ(text(loading, "selected_level"), "3");
    EXPECT_EQ(number(loading, "time_scale"), 1);

    // No rate prompt this time: it would sit over the result screen.
    seedInt("RateUsDialogCount", -5);
    const std::string s = play(kFixtureLevel,
                               "?FinishButton click FinishButton\n"
                               "?NextLevelButton click NextLevelButton\n"
                               "?LevelModeButton quit\n",
                               14);
    EXPECT_EQ(text(s, "scene"), "\"LevelSelection\"") << s;
    EXPECT_EQ(text(s, "selection_panel"), "\"game_mode\"");
    EXPECT_EQ(text(s, "selected_level"), "0") << "level selection starts every visit at level 0";
}

TEST_F(LevelResultScript, ALevelRunOutOfTimeShowsTheFailedScreenAndRestartsTheLevel) {
    seedInt("TotalGems", 50);
    seedInt("RateUsDialogCount", 1);
    // No step clicks the finish button: waiting for RestartButton lets the clock run out.
    const std::string s = play(kFixtureLevel, "?RestartButton move 1 1\n+0.5 quit\n", 12);
    EXPECT_EQ(text(s, "scene"), "\"GameComplete\"") << s;
    EXPECT_EQ(text(s, "result_screen"), "\"lost\"");
    EXPECT_EQ(text(s, "result_title"), "\"LEVEL 1 FAILED\"");
    EXPECT_EQ(text(s, "total_gems"), "50");
    EXPECT_EQ(text(s, "coin_label"), "\"50\"");
    // Seeded with 1, so a loss clears the count: the prompt asks for wins in a row.
    EXPECT_EQ(text(s, "rate_count"), "0");
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "Time's Up"), 1);
    EXPECT_GT(number(s, "real_seconds"), 5) << "three seconds to run out, two more to the result";

    // Stopping at LoadingText shows the scene asked for, GamePlay rather than the fixture, and
    // that restarting lifts the 0.01 the end screen leaves.
    const std::string again =
        play(kFixtureLevel, "?RestartButton click RestartButton\n?LoadingText quit\n", 12);
    EXPECT_EQ(text(again, "scene"), "\"Loading\"") << again;
    EXPECT_EQ(text(again, "scene_to_load"), "\"GamePlay\"");
    EXPECT_EQ(number(again, "time_scale"), 1);
}

TEST_F(LevelResultScript, OpenedOnItsOwnTheResultSceneShowsAWinAndLeadsHome) {
    // With nothing seeded and no level played, the scene falls back to a win of level index 0 and
    // pays nothing, hence LEVEL 1 and 0 coins.
    const std::string s = play("GameComplete", "?HomeButton move 1 1\n+0.2 quit\n", 2);
    EXPECT_EQ(text(s, "result_screen"), "\"won\"") << s;
    EXPECT_EQ(text(s, "result_title"), "\"LEVEL 1 COMPLETE\"");
    EXPECT_EQ(text(s, "coin_label"), "\"0\"");

    const std::string home = play("GameComplete", "?HomeButton click HomeButton\n+0.1 quit\n", 2);
    EXPECT_EQ(text(home, "scene_to_load"), "\"MainMenu\"") << home;

    const std::string back = play("GameComplete", "@0.5 key Escape\n?ExitNoButton quit\n", 2);
    EXPECT_EQ(text(back, "exit_dialogs"), "1") << back;
}

TEST_F(LevelResultScript, TheSecondWinInARowOpensTheRatePrompt) {
    // One win is already counted and opening the scene counts as another, which makes two: the
    // prompt opens and the count returns to 0. It is seeded again before the later runs, so that
    // each starts from 1.
    seedInt("RateUsDialogCount", 1);
    const std::string open = play("GameComplete", "?NotNowButton move 1 1\n+0.2 quit\n", 2);
    EXPECT_EQ(text(open, "rate_prompt"), "true") << open;
    EXPECT_EQ(text(open, "rate_count"), "0");

    seedInt("RateUsDialogCount", 1);
    const std::string closed =
        play("GameComplete", "?NotNowButton click NotNowButton\n+0.2 quit\n", 2);
    EXPECT_EQ(text(closed, "rate_prompt"), "false") << closed;

    seedInt("RateUsDialogCount", 1);
    const std::string rated =
        play("GameComplete", "?RateNowButton click RateNowButton\n+0.2 quit\n", 2);
    // Rating leaves -2, below the 0 that merely showing the prompt leaves, which puts the next
    // prompt further off.
    EXPECT_EQ(text(rated, "rate_count"), "-2") << rated;
    EXPECT_EQ(text(rated, "rate_prompt"), "true") << "rating leaves the prompt up";
}
