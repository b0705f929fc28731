// The runner's whole loop played through the program as a person would, with input scripts:
// the revive offer running out, gem and video revives, closing the offer, and a pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_run.h"

namespace {

class RunnerLoopScript : public testsupport::ScriptedRun {
  protected:
    void seedGems(int gems) { seedInt("TotalGems", gems); }
    std::string play(const std::string& script, double seconds,
                     const std::vector<std::string>& extra = {}) {
        return ScriptedRun::play("Main", script, seconds, extra);
    }
};

const char* const kStart = "?TapToStart click TapToStart\n";

}  // namespace

// The unsteered animal dies about 2.6 s in; the scene reloads 12.2 s after that.
TEST_F(RunnerLoopScript, WithNoAnswerTheSceneReloadsTwelveSecondsAfterTheDeath) {
    const std::string before = play(kStart, 14.0);
    EXPECT_EQ(number(before, "runs"), 1) << before;
    EXPECT_EQ(number(before, "deaths"), 1);
    EXPECT_EQ(text(before, "state"), "\"PreGameOver\"");
    EXPECT_EQ(number(before, "revive_offers"), 1);

    const std::string after = play(kStart, 15.6);
    EXPECT_EQ(number(after, "runs"), 2) << after;
    EXPECT_EQ(text(after, "state"), "\"Prepare\"");
    EXPECT_EQ(number(after, "game_count"), 0);
    EXPECT_EQ(number(after, "revives"), 0);
}

TEST_F(RunnerLoopScript, ThirtyGemsPayForARevive) {
    seedGems(30);
    const std::string s =
        play(std::string(kStart) + "?ReviveGemsButton click ReviveGemsButton\n", 12);
    EXPECT_EQ(number(s, "revives"), 1) << s;
    EXPECT_EQ(number(s, "total_gems"), 0);
    EXPECT_EQ(number(s, "runs"), 1);
}

TEST_F(RunnerLoopScript, AFinishedVideoRevivesAndASkippedOneLetsTheCountdownEndTheRun) {
    const std::string script = std::string(kStart) + "?ReviveVideoButton click ReviveVideoButton\n";
    const std::string finished = play(script, 12, {"--ads", "finished"});
    EXPECT_EQ(number(finished, "revives"), 1) << finished;
    EXPECT_EQ(number(finished, "runs"), 1);

    const std::string skipped = play(script, 17, {"--ads", "skipped"});
    EXPECT_EQ(number(skipped, "revives"), 0) << skipped;
    EXPECT_EQ(number(skipped, "runs"), 2) << "the countdown still ends the run";
    EXPECT_EQ(number(skipped, "game_count"), 0);
}

TEST_F(RunnerLoopScript, ClosingTheOfferEndsTheGame) {
    const std::string s =
        play(std::string(kStart) + "?ReviveCloseButton click ReviveCloseButton\n", 6);
    EXPECT_EQ(number(s, "game_count"), 1) << s;
    EXPECT_EQ(text(s, "state"), "\"GameOver\"");
    const std::string later =
        play(std::string(kStart) + "?ReviveCloseButton click ReviveCloseButton\n", 12);
    EXPECT_EQ(number(later, "runs"), 2) << later;
    EXPECT_EQ(number(later, "game_count"), 1);
}

// The bot plays; the script pauses at 40 s, when the pace has risen, and resumes.
TEST_F(RunnerLoopScript, PauseThenResumeRestoresThePace) {
    const std::string paused = play("@40 click PauseButton\n", 42, {"--autoplay"});
    EXPECT_EQ(text(paused, "state"), "\"Paused\"") << paused;
    EXPECT_EQ(number(paused, "time_scale"), 0);
    EXPECT_EQ(number(paused, "master_volume"), 0);

    const std::string resumed =
        play("@40 click PauseButton\n+1 click ResumeButton\n", 42, {"--autoplay"});
    EXPECT_EQ(text(resumed, "state"), "\"Playing\"") << resumed;
    EXPECT_GT(number(resumed, "time_scale"), 1.0);
    EXPECT_EQ(number(resumed, "master_volume"), 1);
    EXPECT_EQ(text(resumed, "muted"), "false");
}

TEST_F(RunnerLoopScript, AFreshInstallTakesTheDailyRewardAndCountsDownSixHours) {
    const std::string before = play("", 1);
    EXPECT_EQ(text(before, "reward_caption"), "\"GET REWARD!\"") << before;
    EXPECT_EQ(text(before, "next_reward"), "\"\"");

    // 10:00 at +05:30 is 04:30 UTC; the device clock moves on with the run's frames.
    const std::string after = play("?DailyRewardButton click DailyRewardButton\n", 9,
                                   {"--clock", "2026-12-24T10:00:00+05:30"});
    const double gems = number(after, "total_gems");
    EXPECT_GE(gems, 20) << after;
    EXPECT_LE(gems, 50);
    EXPECT_EQ(int(gems) % 5, 0);
    // Taken three frames in (0.05 s), so the next reward is due at 10:30:00.05 UTC: its
    // 639337050000500000 ticks with bit 63 set, as a signed number.
    EXPECT_EQ(text(after, "next_reward"), "\"-8584034986854275808\"");
    // Six hours less the 8.95 s since then.
    EXPECT_EQ(text(after, "reward_caption"), "\"REWARD IN 05:59:51\"");
}
