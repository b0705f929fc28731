// The way into the app played through the program with input scripts: start-up loading, the
// main menu with its welcome bonus, video and switches, the back key's exit dialogs, a bad
// hand-over, and the runner's way home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "tests/support/scripted_run.h"

namespace {

// Tests that run the program from its first scene, or from a named one, and check the summary it
// leaves. Preferences are seeded before a run and stay in place between the runs of one test, so a
// second run stands for the next start of the same install. The summary values are compared as raw
// text, which is why strings carry escaped quotes and numbers and booleans do not. Log lines and
// the preferences store are read where the summary cannot show the effect.
class ShellMenuScript : public testsupport::ScriptedRun {
  protected:
    // A second start: the welcome bonus was taken in an earlier session.
    void bonusTaken() { seedInt("WelcomeBonusClaimed", 1); }
    // Runs from the app's first scene.
    std::string start(const std::string& script, double seconds,
                      const std::vector<std::string>& extra = {}) {
        return play("", script, seconds, extra);
    }
};

// The trailing space lets a command follow directly: with "click RunButton\n" appended, the script
// line waits for the button and then clicks it.
const char* const kInMenu = "?RunButton ";  // waits for the main menu

}  // namespace

TEST_F(ShellMenuScript, AFreshStartShowsOnlyTheCaptionThenTheMainMenuAfterTwoSeconds) {
    // Left over from a session closed while loading the garage: start-up goes to the menu.
    seedString("SceneToLoad", "Garage");
    // The two runs stop on either side of the two-second change: 1.9 s is still in start-up
    // loading, 2.2 s is already in the menu.
    const std::string loading = start("", 1.9);
    EXPECT_EQ(text(loading, "scene"), "\"StartupLoading\"") << loading;
    // The seeded "Garage" has been replaced by now, so a leftover hand-over cannot steer a fresh
    // start.
    EXPECT_EQ(text(loading, "scene_to_load"), "\"MainMenu\"");
    EXPECT_EQ(text(loading, "loading_bar"), "\"\"") << "no bar on the way to the menu";

    const std::string menu = start("", 2.2);
    EXPECT_EQ(text(menu, "scene"), "\"MainMenu\"") << menu;
    EXPECT_EQ(text(menu, "welcome_dialog"), "true");
    EXPECT_EQ(text(menu, "exit_dialogs"), "0");
    // An empty search text matches any line, so a count of 0 means that no error was logged at
    // all.
    EXPECT_EQ(logLines(tl::LogLevel::Error, ""), 0);
}

TEST_F(ShellMenuScript, TheWelcomeBonusPaysFiveHundredOncePerInstall) {
    // Eight seconds leave the coin label time to count up to the paid amount; a shorter run could
    // catch it on the way.
    const std::string claimed =
        start("?WelcomeBonusClaimButton click WelcomeBonusClaimButton\n", 8);
    EXPECT_EQ(number(claimed, "total_gems"), 500) << claimed;
    EXPECT_EQ(text(claimed, "welcome_bonus_claimed"), "true");
    EXPECT_EQ(text(claimed, "welcome_dialog"), "false");
    EXPECT_EQ(text(claimed, "coin_label"), "\"500\"") << "the balance has counted up";

    // No click here: the 500 must come from the store, and a second payment would show as 1000.
    const std::string again = start("", 4);
    EXPECT_EQ(text(again, "scene"), "\"MainMenu\"");
    EXPECT_EQ(text(again, "welcome_dialog"), "false") << "offered once per install";
    EXPECT_EQ(number(again, "total_gems"), 500);
    EXPECT_EQ(text(again, "coin_label"), "\"500\"");
}

// With the motion on, the dialogs slide in while time is slowed down and still end where
// "Stay" can be pressed.
TEST_F(ShellMenuScript, EachBackPressOpensADialogAndStayClosesOnlyTheTopOne) {
    // Both passes share one preferences file, so the motion switch is seeded anew in each instead
    // of relying on what the pass before left.
    for (const bool motion : {false, true}) {
        SCOPED_TRACE(motion ? "motion on" : "motion off");
        bonusTaken();
        seedInt("SHOW_UI_ANIMATION_ADS_PACKAGE", motion ? 1 : 0);
        const std::string open = std::string(kInMenu) + "key Escape\n+0.5 key Escape\n";
        const std::string two = start(open, 4);
        EXPECT_EQ(text(two, "ui_animation"), motion ? "true" : "false") << two;
        EXPECT_EQ(number(two, "exit_dialogs"), 2) << two;
        // Slowed time must not hold up the script: at a scale of 0.01 a wait of 0.5 s would take
        // 50 s, far past the four seconds of this run.
        EXPECT_EQ(number(two, "time_scale"), 0.01);

        // The script starts over from the menu and adds one press of "Stay", so the count goes
        // from 2 to 1. Time is back at full speed although the lower dialog is still open.
        const std::string one = start(open + "+0.5 click ExitNoButton\n", 4);
        EXPECT_EQ(number(one, "exit_dialogs"), 1) << one;
        EXPECT_EQ(number(one, "time_scale"), 1) << "time runs again";
        EXPECT_EQ(text(one, "scene"), "\"MainMenu\"");
    }
}

TEST_F(ShellMenuScript, TheMotionSwitchIsOffOnAFreshInstallAndRemembered) {
    bonusTaken();
    const std::string fresh = start("", 3);
    EXPECT_EQ(text(fresh, "ui_animation"), "false") << fresh;
    const std::string on = start(std::string(kInMenu) + "click MotionButton\n", 3);
    EXPECT_EQ(text(on, "ui_animation"), "true") << on;
    // This start has no click, so "true" can only come from the value the run before stored.
    EXPECT_EQ(text(start("", 3), "ui_animation"), "true");
}

TEST_F(ShellMenuScript, YesQuitsWithExitCodeZeroAfterSavingTheStore) {
    // The bonus is claimed first so that there is a fresh balance which the quit could lose.
    const std::string s = start(
        "?WelcomeBonusClaimButton click WelcomeBonusClaimButton\n"
        "+0.5 key Escape\n"
        "+0.5 click ExitYesButton\n",
        60);
    // With 60 frames to a second the limit of 60 s would give 3600 frames; fewer than 600 means
    // the run ended within ten seconds.
    EXPECT_LT(number(s, "frames"), 60 * 10) << "the quit, not the time limit, ended the run";
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "Quitting Application"), 1);

    // The file is opened directly after the program has ended, so these values were really saved.
    // The fallbacks of 0 and the empty string differ from what is expected, so a missing key fails
    // the check.
    tl::PrefsStore store;
    // An assertion that stops the test, since the reads below mean nothing without an open store.
    ASSERT_TRUE(store.open(prefs().string()));
    EXPECT_EQ(store.getInt("TotalGems", 0), 500);
    EXPECT_EQ(store.getInt("WelcomeBonusClaimed", 0), 1);
    EXPECT_EQ(store.getString("SceneToLoad", ""), "MainMenu");
}

// The run begins in "Loading" because the usual start would replace the seeded scene name with
// "MainMenu" before it was read.
TEST_F(ShellMenuScript, AHandOverToAnUnknownSceneEndsInTheMainMenuWithOneErrorLine) {
    seedString("SceneToLoad", "Nowhere");
    const std::string s = play("Loading", "", 3);
    EXPECT_EQ(text(s, "scene"), "\"MainMenu\"") << s;
    // The two counts work together: one error line in total, and one that names the scene, so it
    // is the same line.
    EXPECT_EQ(logLines(tl::LogLevel::Error, ""), 1);
    EXPECT_EQ(logLines(tl::LogLevel::Error, "'Nowhere'"), 1);
    EXPECT_EQ(text(s, "scene_to_load"), "\"MainMenu\"");
}

TEST_F(ShellMenuScript, RunOpensTheRunnerAndItsHomeButtonLeadsBackThroughLoading) {
    bonusTaken();
    // Nothing taps to start the runner, so it is still waiting in "Prepare" when the run ends.
    const std::string run = start(std::string(kInMenu) + "click RunButton\n", 4);
    EXPECT_EQ(text(run, "scene"), "\"Main\"") << run;
    EXPECT_EQ(text(run, "state"), "\"Prepare\"");

    // The same script is run twice with different lengths: 1.5 s stops in the loading scene on the
    // way home, 3 s after the menu has opened.
    const std::string loading = play("Main", "?HomeButton click HomeButton\n", 1.5);
    EXPECT_EQ(text(loading, "scene"), "\"Loading\"") << loading;
    EXPECT_EQ(text(loading, "scene_to_load"), "\"MainMenu\"");
    const std::string home = play("Main", "?HomeButton click HomeButton\n", 3);
    EXPECT_EQ(text(home, "scene"), "\"MainMenu\"") << home;
    EXPECT_EQ(number(home, "time_scale"), 1);
}

TEST_F(ShellMenuScript, AWatchedVideoPaysFiftyCoinsIntoTheShellWalletAndASkippedOneNothing) {
    bonusTaken();
    const std::string script = std::string(kInMenu) + "click WatchForCoinsButton\n";
    // The wallet starts empty, so the balance of 50 is exactly one payment.
    const std::string finished = start(script, 6, {"--ads", "finished"});
    EXPECT_EQ(number(finished, "total_gems"), 50) << finished;
    EXPECT_EQ(number(finished, "coins"), 50) << "the runner's wallet reads the same balance";
    EXPECT_EQ(text(finished, "coin_label"), "\"50\"");
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "Ad Finished"), 1);

    const std::string skipped = start(script, 6, {"--ads", "skipped"});
    // The store still holds the 50 from the finished video; a payment for the skipped one would
    // make it 100.
    EXPECT_EQ(number(skipped, "total_gems"), 50) << "nothing more: " << skipped;
    EXPECT_EQ(text(skipped, "coin_label"), "\"50\"");
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "ad skipped"), 1);
}

TEST_F(ShellMenuScript, TheSoundSwitchSilencesTheAppAndIsRememberedAtTheNextStart) {
    bonusTaken();
    const std::string off = start(std::string(kInMenu) + "click VolumeButton\n", 3);
    EXPECT_EQ(number(off, "master_volume"), 0) << off;
    // The switch is not touched in this run, so the silence comes from the stored setting. Another
    // click would turn it round and hide a setting that was not kept.
    const std::string next = start("", 3);
    EXPECT_EQ(text(next, "scene"), "\"MainMenu\"");
    EXPECT_EQ(number(next, "master_volume"), 0);
}

TEST_F(ShellMenuScript, TheLinkButtonsOpenTheirPagesAndTheStorePageOfThisApp) {
    bonusTaken();
    start(std::string(kInMenu) +
              "click MoreAppsButton\n+0.2 click PrivacyPolicyButton\n+0.2 click RateUsButton\n",
          3);
    // The searched text stops at the developer's id, so this checks the kind of page and not whose
    // it is. The other two links are given with their ends.
    EXPECT_EQ(logLines(tl::LogLevel::Debug,
                       "Open link: https://play.google.com/store/apps/developer?id="),
              1);
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "Open link: https://trunkline.game/privacy"), 1);
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "Open link: market://details?id=com.trunkline.game"),
              1);
    EXPECT_EQ(logLines(tl::LogLevel::Error, ""), 0);
}
