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

// The unsteered animal is held up by a branch and lost behind the camera, which stops its
// playback; after a revive it runs with its legs moving again.
TEST_F(RunnerLoopScript, AnAnimalLostBehindTheCameraRunsAnimatedAfterARevive) {
    seedGems(30);
    const std::string dead = play(kStart, 3);
    ASSERT_EQ(text(dead, "animation"), "\"Run (stopped)\"") << dead;

    const std::string s =
        play(std::string(kStart) + "?ReviveGemsButton click ReviveGemsButton\n", 11);
    EXPECT_EQ(number(s, "revives"), 1) << s;
    EXPECT_EQ(text(s, "state"), "\"Playing\"");
    EXPECT_EQ(text(s, "animation"), "\"Run\"");
}

// Closing the offer ends the game; the share screen opened from the game-over dialog then
// holds the next run until it is closed, also past the end the offer's countdown would have had.
TEST_F(RunnerLoopScript, TheShareScreenAfterClosingTheOfferHoldsTheRestartUntilClosed) {
    const std::string shared = std::string(kStart) +
                               "?ReviveCloseButton click ReviveCloseButton\n"
                               "?ShareButton click ShareButton\n";
    const std::string held = play(shared + "+10.3 quit\n", 30);
    EXPECT_EQ(number(held, "runs"), 1) << held;
    EXPECT_EQ(text(held, "state"), "\"GameOver\"");
    EXPECT_EQ(number(held, "game_count"), 1);

    const std::string closed = play(shared + "+10.3 click ShareCloseButton\n+1 quit\n", 30);
    EXPECT_EQ(number(closed, "runs"), 2) << closed;
    EXPECT_EQ(text(closed, "state"), "\"Prepare\"");
    EXPECT_EQ(number(closed, "game_count"), 1);
}

// A pause during the "3", "2", "1", "Go!" count after a revive holds it; resume goes on with
// the count where it stood, and the run goes on only after "Go!". The gem revive starts the
// five-second count; the pause comes 1.5 s into it.
TEST_F(RunnerLoopScript, APauseDuringTheReviveCountHoldsItUntilResume) {
    const std::string paused = std::string(kStart) +
                               "?ReviveGemsButton click ReviveGemsButton\n"
                               "+1.5 click PauseButton\n";
    seedGems(30);
    const std::string held = play(paused + "+6 quit\n", 30);
    EXPECT_EQ(text(held, "state"), "\"Paused\"") << held;
    EXPECT_EQ(number(held, "time_scale"), 0);
    EXPECT_EQ(number(held, "master_volume"), 0);

    seedGems(30);
    const std::string counting = play(paused + "+6 click ResumeButton\n+3 quit\n", 30);
    EXPECT_EQ(text(counting, "state"), "\"Revive\"") << "3.5 s of the count are left";
    EXPECT_EQ(number(counting, "master_volume"), 1);

    seedGems(30);
    const std::string running = play(paused + "+6 click ResumeButton\n+4 quit\n", 30);
    EXPECT_EQ(text(running, "state"), "\"Playing\"") << running;
    EXPECT_EQ(number(running, "time_scale"), 1);
    EXPECT_EQ(number(running, "revives"), 1);
}

// One death buys at most one revive: a gem revive while the revive video plays leaves the
// finished video nothing to pay, and declining while it plays leaves it nothing either.
TEST_F(RunnerLoopScript, OneDeathIsRevivedAtMostOnce) {
    const std::string video = std::string(kStart) + "?ReviveVideoButton click ReviveVideoButton\n";
    seedGems(60);
    const std::string gems =
        play(video + "+0.2 click ReviveGemsButton\n+3 quit\n", 30, {"--ads", "finished"});
    EXPECT_EQ(number(gems, "revives"), 1) << gems;
    EXPECT_EQ(number(gems, "total_gems"), 30) << "one price taken";
    EXPECT_EQ(text(gems, "state"), "\"Revive\"");

    const std::string declined =
        play(video + "+0.2 click ReviveDeclineButton\n+1.5 quit\n", 30, {"--ads", "finished"});
    EXPECT_EQ(number(declined, "revives"), 0) << declined;
    EXPECT_EQ(text(declined, "state"), "\"PreGameOver\"");
    EXPECT_NE(text(declined, "fail_score"), "\"\"") << "the game-fail dialog stays up";
}

// The game-fail dialog shows this run's score and the best, with "NEW BEST" when the run set
// it: on a fresh install the first run does, a run under a higher stored best does not.
TEST_F(RunnerLoopScript, TheGameFailDialogShowsTheScoreTheBestAndANewBest) {
    const std::string declined = std::string(kStart) +
                                 "?ReviveDeclineButton click ReviveDeclineButton\n"
                                 "+0.5 quit\n";
    const auto quoted = [](const std::string& value) {
        return std::string("\"").append(value).append("\"");
    };
    const std::string first = play(declined, 30);
    EXPECT_EQ(text(first, "fail_score"), quoted(text(first, "score"))) << first;
    EXPECT_GT(number(first, "score"), 0);
    EXPECT_EQ(text(first, "fail_best"), quoted(text(first, "score")));
    EXPECT_EQ(text(first, "fail_new_best"), "true");

    seedInt("HIGHSCORE", 250);
    const std::string under =
        play(std::string(kStart) + "?ReviveCloseButton click ReviveCloseButton\n+0.5 quit\n", 30);
    EXPECT_EQ(text(under, "fail_score"), quoted(text(under, "score"))) << under;
    EXPECT_EQ(text(under, "fail_best"), "\"250\"");
    EXPECT_EQ(text(under, "fail_new_best"), "false");

    // While the run goes on, before any death, the dialog is closed and shows nothing.
    const std::string playing = play(kStart, 1);
    EXPECT_EQ(text(playing, "fail_score"), "\"\"") << playing;
    EXPECT_EQ(text(playing, "fail_new_best"), "false");
}
