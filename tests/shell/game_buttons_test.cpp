// The gameplay scene's buttons (pause, resume, restart, home) and the result scene: its won
// and lost screens with their sounds and the rate counter, the reward counting into the coin
// label, and its buttons with the next-level step.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "levelmode/game_controller.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "shell/coin_counter.h"
#include "shell/game_complete_button_handler.h"
#include "shell/game_play_button_handler.h"
#include "shell/game_settings.h"
#include "shell/rate_us_dialog.h"
#include "shell/sound_manager.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::GameCompleteButtonHandler;
using AdsPackage::GamePlayButtonHandler;
using AdsPackage::GameSettings;

namespace {

// Clips are compared by pointer, so two clips with the same content still count as different
// sounds.
int voicesPlaying(tl::World& w, const std::shared_ptr<tl::AudioClip>& clip) {
    int n = 0;
    for (const tl::AudioVoice& v : w.audio().activeVoices()) n += v.clip == clip ? 1 : 0;
    return n;
}

// A scene with the shell's sound player (long silent clips, so a sound still plays when the
// test looks) and an empty loading scene for the buttons' transitions.
class ShellButtons : public ::testing::Test {
  protected:
    // The settings are reached through Instance() and not through the world, so every test puts
    // its own clips in before its first frame.
    ShellButtons() {
        GameSettings::Instance().SetButtonClickSound(click);
        GameSettings::Instance().SetSuccessfulEventSound(success);
        GameSettings::Instance().SetUnSuccessfulEventSound(failure);
        w.scenes().add("Loading", [](tl::World&) {});
    }
    // Tells whether a click has sounded since the last call. Stopping the channel is what makes
    // this work: the clip is long, so without the stop the click of one button would still be
    // playing when the next is checked. Tests also call it just to drop an earlier click.
    bool clicked() {
        tl::AudioPlayer* channel = sound.buttonClickAudioSource.get();
        // A missing channel counts as silence, so the check then fails at the caller instead of
        // crashing here.
        const bool playing = channel && channel->isPlaying();
        if (channel) channel->stop();
        return playing;
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    std::shared_ptr<tl::AudioClip> click = tl::AudioClip::makeSilent("click", 5);
    std::shared_ptr<tl::AudioClip> success = tl::AudioClip::makeSilent("success", 5);
    std::shared_ptr<tl::AudioClip> failure = tl::AudioClip::makeSilent("failure", 5);
    AdsPackage::SoundManager& sound = w.create("Shell Sound").add<AdsPackage::SoundManager>();
};

class GamePlayButtons : public ShellButtons {
  protected:
    // The base constructor has already set the clips and the loading scene. The pause screen is
    // hidden before the frame, so a test starts from a running game whose components have had
    // their first frame.
    GamePlayButtons() {
        buttons.pauseScreen = tl::Ref<tl::Object>(pauseScreen);
        pauseScreen.setActive(false);
        w.frame();
    }
    GamePlayButtonHandler& buttons = w.create("Game Play Buttons").add<GamePlayButtonHandler>();
    tl::Object& pauseScreen = w.create("Pause Screen");
};

}  // namespace

TEST_F(GamePlayButtons, PauseSlowsTimeAndSilencesAndResumeBringsBothBack) {
    buttons.PauseBtnClicked();
    EXPECT_TRUE(pauseScreen.activeSelf());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 0);
    // This also stops the pause click, so the same check after resuming can only be met by the
    // resume button's own click.
    EXPECT_TRUE(clicked());
    buttons.ResumeBtnClicked();
    EXPECT_FALSE(pauseScreen.activeSelf());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 1);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(shelltest::countLines(w, "Pause Screen Missing!!!"), 0);
}

TEST_F(GamePlayButtons, WithoutAPauseScreenTheGamePausesAllTheSame) {
    // An empty reference stands for a scene without the screen. Each of the two buttons reports it
    // once, so the count goes from 1 to 2, while time and volume change as usual.
    buttons.pauseScreen = {};
    buttons.PauseBtnClicked();
    EXPECT_EQ(shelltest::countLines(w, "Pause Screen Missing!!!"), 1);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 0);
    buttons.ResumeBtnClicked();
    EXPECT_EQ(shelltest::countLines(w, "Pause Screen Missing!!!"), 2);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 1);
}

namespace {

// The button is held as a function, so one test body can serve each way out of the scene.
struct LeaveCase {
    const char* name;
    std::function<void(GamePlayButtonHandler&)> press;
    const char* target;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name << " goes to " << c.target;
}

// The parameter comes in through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would add a second Test base.
class GamePlayLeave : public GamePlayButtons, public ::testing::WithParamInterface<LeaveCase> {};

}  // namespace

TEST_P(GamePlayLeave, GoesThroughTheLoadingSceneAtFullSpeedAndVolume) {
    const LeaveCase& c = GetParam();
    // Pausing takes time to 0.01 and volume to 0, so the checks for 1 below prove that leaving
    // restores both.
    buttons.PauseBtnClicked();
    // Drops the pause click, so that the next check hears only the button under test.
    clicked();
    c.press(buttons);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), c.target);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 1);
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GamePlayLeave,
    ::testing::Values(
        LeaveCase{"Restart", [](GamePlayButtonHandler& b) { b.RestartBtnClicked(); }, "GamePlay"},
        LeaveCase{"Home", [](GamePlayButtonHandler& b) { b.BackToHomeBtnClicked(); }, "MainMenu"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The result scene: both screens hidden with their titles, a counting coin label, the reward
// label and the rate prompt's counter. Nothing has had its first frame yet.
class ResultScene : public ShellButtons {
  protected:
    // With both screens hidden, a visible one after the first frame was opened by the result
    // handler. Tests set the outcome and the stored values before running that frame.
    ResultScene() {
        result.levelCompleteScreen = tl::Ref<tl::Object>(wonScreen);
        result.levelFailedScreen = tl::Ref<tl::Object>(lostScreen);
        result.levelCompleteTitle = tl::Ref<tl::Text>(wonTitle);
        result.levelFailedTitle = tl::Ref<tl::Text>(lostTitle);
        result.coinsText = tl::Ref<tl::Text>(coins);
        result.rewardText = tl::Ref<tl::Text>(reward);
        wonScreen.setActive(false);
        lostScreen.setActive(false);
        rate.rateUsDialogTemplate =
            tl::Ref<tl::Object>(w.makeTemplate("Rate Prompt", [](tl::Object&) {}));
    }
    // An untouched counter reads as 0, which differs from both the 1 after a first win and the -1
    // after a loss.
    int rateCount() const { return prefs.getInt("RateUsDialogCount", 0); }

    // Created first, so that its first frame comes before the result screen's.
    AdsPackage::RateUsDialog& rate = w.create("Rate Us").add<AdsPackage::RateUsDialog>();
    tl::Object& wonScreen = w.create("Won");
    tl::Object& lostScreen = w.create("Lost");
    tl::Text& wonTitle = w.create("Won Title").add<tl::Text>("");
    tl::Text& lostTitle = w.create("Lost Title").add<tl::Text>("");
    tl::Text& coins = w.create("Coins").add<tl::Text>("");
    tl::Text& reward = w.create("Reward").add<tl::Text>("");
    GameCompleteButtonHandler& result = w.create("Game Complete").add<GameCompleteButtonHandler>();
};

// The rate count is the one expected when the store starts without a counter: 1 after a win, in
// free mode too, and -1 after a loss.
struct OutcomeCase {
    const char* name;
    LevelCompleteStatus status;
    bool freeMode;
    const char* title;
    int rateCount;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultScreens : public ResultScene, public ::testing::WithParamInterface<OutcomeCase> {};

}  // namespace

TEST_P(ResultScreens, ShowTheOutcomeWithItsTitleSoundAndRateCount) {
    const OutcomeCase& c = GetParam();
    // The outcome is written straight through the class, so no controller and no played level are
    // needed. It has to be in place before the frame that picks the screen.
    GameController::levelCompleteStatus() = c.status;
    // Index 2 gives "LEVEL 3" in the title. It is stored for the free mode case too, where the
    // title must ignore it.
    prefs.setInt("SelectedLevel", 2);
    prefs.setInt("FreeMode", c.freeMode ? 1 : 0);
    w.frame();
    const bool won = c.status == LevelCompleteStatus::Successful;
    EXPECT_EQ(wonScreen.activeSelf(), won);
    EXPECT_EQ(lostScreen.activeSelf(), !won);
    EXPECT_EQ((won ? wonTitle : lostTitle).text(), c.title);
    // Both sounds are counted, so playing the wrong one next to the right one fails as well.
    EXPECT_EQ(voicesPlaying(w, success), won ? 1 : 0);
    EXPECT_EQ(voicesPlaying(w, failure), won ? 0 : 1);
    EXPECT_EQ(rateCount(), c.rateCount);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultScreens,
    ::testing::Values(OutcomeCase{"Won", LevelCompleteStatus::Successful, false, "LEVEL 3 COMPLETE",
                                  1},
                      OutcomeCase{"Lost", LevelCompleteStatus::Fail, false, "LEVEL 3 FAILED", -1},
                      OutcomeCase{"WonInFreeMode", LevelCompleteStatus::Successful, true,
                                  "FREE DRIVE COMPLETE", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScene, TheSecondWinInARowOpensTheRatePrompt) {
    // One win is already counted, so this one makes two: the prompt opens and the counter goes
    // back to 0 instead of staying at 2.
    prefs.setInt("RateUsDialogCount", 1);
    w.frame();
    EXPECT_TRUE(rate.rateUsDialog.alive());
    EXPECT_EQ(rateCount(), 0);
}

TEST_F(ResultScene, ALevelStoredPastTheLastIsShownAsTheFirst) {
    prefs.setInt("TotalLevels", 10);
    // With ten levels the last index is 9, so 12 is refused and read as 0, which the title shows
    // as level 1. The single warning shows that the value is reported once.
    prefs.setInt("SelectedLevel", 12);
    w.frame();
    EXPECT_EQ(wonTitle.text(), "LEVEL 1 COMPLETE");
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "SelectedLevel"), 1);
}

// The scene is built by hand because the win has to be paid before the result handler is created,
// and the ResultScene fixture creates the handler in its own construction.
TEST(ResultSceneReward, CountsTheCoinLabelUpFromTheBalanceBeforeTheWin) {
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    // The win pays 1000 on top of these 100, so the label has to run from 100 to 1100.
    w.prefs().setInt("TotalGems", 100);
    auto& controller = w.create("Game Controller").add<GameController>();
    w.frame();
    controller.LevelCompleted();

    auto& result = w.create("Game Complete").add<GameCompleteButtonHandler>();
    // The label starts at the final balance, so a handler that never counts cannot pass: the
    // values on the way up would be missing.
    tl::Text& coins = w.create("Coins").add<tl::Text>("1100");
    tl::Text& reward = w.create("Reward").add<tl::Text>("");
    result.coinsText = tl::Ref<tl::Text>(coins);
    result.rewardText = tl::Ref<tl::Text>(reward);
    w.frame();
    EXPECT_EQ(reward.text(), "+1000");
    auto* counter = coins.object().get<AdsPackage::CoinCounter>();
    // The counter is read in the loop below, so the test has to stop here if the label's object
    // has none.
    ASSERT_NE(counter, nullptr);
    std::vector<int> seen;
    // Counting takes about 200 frames; the limit of 400 leaves ample room and still ends the test
    // if the counter never stops. Each value is noted once, before the next frame moves it on. The
    // final 1100 has to be seen too, so playAnimation must still be set when the label reaches it.
    for (int frame = 0; frame < 400 && counter->playAnimation; ++frame) {
        const int value = std::stoi(coins.text());
        if (seen.empty() || seen.back() != value) seen.push_back(value);
        w.frame();
    }
    // From the balance before the win, by 5 a frame (a thousand coins in 200 frames).
    std::vector<int> expected;
    for (int v = 100; v <= 1100; v += 5) expected.push_back(v);
    // The first reading may come before or after the first step, so a run starting at 105 is
    // accepted as well as one starting at 100. Nothing else is forgiven: a skipped or uneven step
    // makes the lists differ.
    if (!seen.empty() && seen.front() != 100) expected.erase(expected.begin());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(coins.text(), "1100");
}

TEST_F(ResultScene, NoCountingAfterALostLevel) {
    GameController::levelCompleteStatus() = LevelCompleteStatus::Fail;
    coins.setText("250");
    w.frame();
    // A second frame gives a counter started in the first one time to change the label, so an
    // unchanged 250 means that none is at work.
    w.frame();
    EXPECT_EQ(coins.text(), "250");
    EXPECT_EQ(coins.object().get<AdsPackage::CoinCounter>(), nullptr);
    EXPECT_EQ(reward.text(), "");
}

namespace {

// The stored level is given as text so that one field can hold a number, a word or nothing at all.
struct NextCase {
    const char* name;
    const char* stored;  // nullptr: absent
    int totalLevels;     // INT_MIN: absent
    int expected;
};

void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.name;
}

// Without a rate prompt in the scene (reported, and nothing else changes).
class NextLevel : public ShellButtons, public ::testing::WithParamInterface<NextCase> {};

}  // namespace

TEST_P(NextLevel, StoresTheFollowingLevelWithinTheLevelsAndOpensLevelSelection) {
    const NextCase& c = GetParam();
    if (c.stored) {
        const std::string stored = c.stored;
        // Text made only of digits and minus signs is stored as an integer, so "-3" becomes -3.
        // Other text, such as "four", is stored as a string, which tests a value of the wrong
        // type.
        if (stored.find_first_not_of("-0123456789") == std::string::npos)
            prefs.setInt("SelectedLevel", std::stoi(stored));
        else
            prefs.setString("SelectedLevel", stored);
    }
    if (c.totalLevels != INT_MIN) prefs.setInt("TotalLevels", c.totalLevels);
    // The handler reads the number of levels when it is created.
    auto& next = w.create("Next Level").add<GameCompleteButtonHandler>();
    w.frame();
    clicked();
    // Time and volume both start away from 1, so the test can tell them apart: time must return to
    // 1 while the volume stays at 0.5.
    w.clock().setTimeScale(0.01f);
    w.audio().setMasterVolume(0.5f);
    next.NextLevelBtnClicked();
    EXPECT_TRUE(clicked());
    // No case expects -100, so a level that was never stored, or is still text, cannot pass by
    // accident.
    EXPECT_EQ(prefs.getInt("SelectedLevel", -100), c.expected);
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), "LevelSelection");
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 0.5f) << "the next level leaves the volume";
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

// The step adds one and stops at the last index: of ten levels, 3 leads to 4 and 9 stays 9, and
// with a single level 0 stays 0. A bad value is first read as 0 and then stepped, so 42, -3 and
// "four" all end at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextLevel,
    ::testing::Values(NextCase{"FromTheFourth", "3", 10, 4},
                      NextCase{"TheLastStaysTheLast", "9", 10, 9},
                      NextCase{"WithoutALevelCountTenAreAssumed", "9", INT_MIN, 9},
                      NextCase{"WithoutALevelCountTheSixthFollowsTheFifth", "5", INT_MIN, 6},
                      NextCase{"NoStoredLevelMeansTheFirst", nullptr, 10, 1},
                      NextCase{"OneLevelOnly", "0", 1, 0},
                      NextCase{"AStoredLevelPastTheLastCountsAsTheFirst", "42", 10, 1},
                      NextCase{"ANegativeLevelCountsAsTheFirst", "-3", 10, 1},
                      NextCase{"TextCountsAsTheFirst", "four", 10, 1},
                      NextCase{"ALevelCountOfZeroMeansTen", "9", 0, 9}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct ResultLeaveCase {
    const char* name;
    std::function<void(GameCompleteButtonHandler&)> press;
    const char* target;
};

void PrintTo(const ResultLeaveCase& c, std::ostream* os) {
    *os << c.name << " goes to " << c.target;
}

class ResultLeave : public ResultScene, public ::testing::WithParamInterface<ResultLeaveCase> {};

}  // namespace

TEST_P(ResultLeave, GoesThroughTheLoadingSceneAtFullSpeedAndVolume) {
    const ResultLeaveCase& c = GetParam();
    // The first frame plays the result sound and opens a screen; the button is pressed only after
    // that.
    w.frame();
    clicked();
    // This scene has no pause button, so time and volume are lowered by hand. Unlike the
    // next-level button, these two must bring the volume back as well.
    w.clock().setTimeScale(0.01f);
    w.audio().setMasterVolume(0);
    c.press(result);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), c.target);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(w.audio().masterVolume(), 1);
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ResultLeave,
    ::testing::Values(
        ResultLeaveCase{"Restart", [](GameCompleteButtonHandler& b) { b.RestartBtnClicked(); },
                        "GamePlay"},
        ResultLeaveCase{"Home", [](GameCompleteButtonHandler& b) { b.BackToHomeBtnClicked(); },
                        "MainMenu"}),
    [](const auto& info) { return std::string(info.param.name); });
