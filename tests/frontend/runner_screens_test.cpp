// The runner's screens in the real "Main" scene: the screen switching, the state reactions,
// pause and resume, the sound switches, the revive offer with both countdowns and every way
// out of it.
#include "scenes/runner_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/revive_handler.h"
#include "frontend/ui_manager.h"
#include "main/ui_lookup.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "runner/animal_speed_handler.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "scenes/main_scene.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "shell/animate_text.h"
#include "tests/support/ui_click.h"

using namespace tl;

namespace {

class RunnerScreens : public ::testing::Test {
  protected:
    RunnerScreens() : world_(WorldOptions::quiet()) {
        world_.scenes().add(scenes::kMainScene, scenes::buildMainScene);
    }
    void load() {
        world_.loadSceneNow(scenes::kMainScene);
        world_.frame();
        ui_ = UIManager::Instance();
        ASSERT_NE(ui_, nullptr);
    }
    GameManager& manager() { return *GameManager::Instance(); }
    LocalAdProvider& ads() { return dynamic_cast<LocalAdProvider&>(world_.ads()); }

    bool active(const Ref<Object>& o) const { return o && o->activeInHierarchy(); }
    bool active(const Ref<Text>& t) const { return t && t->object().activeInHierarchy(); }
    bool shown(const std::string& name) { return trunkline::isActiveElement(world_, name); }

    void click(const std::string& name) { testsupport::click(world_, name); }
    void runReal(double seconds) {
        const double until = world_.clock().realTime() + seconds;
        while (world_.clock().realTime() < until - 1e-9) world_.frame();
    }
    // Start the run and let the unsteered animal hit a branch.
    void dieOnce() {
        click("TapToStart");
        ASSERT_EQ(manager().getGameState(), GameState::Playing);
        for (int i = 0; i < 60 * 60 && manager().getGameState() == GameState::Playing; ++i)
            world_.frame();
        ASSERT_EQ(manager().getGameState(), GameState::PreGameOver);
    }
    // Death, then the two seconds until the offer opens.
    void dieAndWaitForOffer() {
        dieOnce();
        for (int i = 0; i < 60 * 5 && !active(ui_->reviveDialog); ++i) world_.frame();
        ASSERT_TRUE(active(ui_->reviveDialog));
    }
    std::string secondsLeft() const { return ui_->reviveDecisionRemaingTimeText->text(); }

    World world_;
    UIManager* ui_ = nullptr;
};

}  // namespace

TEST_F(RunnerScreens, TheStartScreenShowsTitleTapAndMenuButNoHud) {
    load();
    EXPECT_TRUE(active(ui_->title));
    EXPECT_TRUE(active(ui_->tapToStart));
    EXPECT_TRUE(active(ui_->header));
    EXPECT_TRUE(active(ui_->menuButtons));
    EXPECT_TRUE(shown("SettingsButton"));
    EXPECT_TRUE(shown("WatchForCoinsButton"));
    EXPECT_FALSE(active(ui_->score));
    EXPECT_FALSE(active(ui_->pauseBtn));
    EXPECT_FALSE(active(ui_->settingsUI));
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_FALSE(active(ui_->gameFailDialog));
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(AnimalSpeedHandler::Instance()->currentTimeScaleValue, 1);
}

TEST_F(RunnerScreens, TapToStartShowsTheGameScreen) {
    load();
    click("TapToStart");
    EXPECT_EQ(manager().getGameState(), GameState::Playing);
    EXPECT_TRUE(active(ui_->score));
    EXPECT_TRUE(active(ui_->pauseBtn));
    EXPECT_TRUE(active(ui_->header));
    EXPECT_FALSE(active(ui_->title));
    EXPECT_FALSE(active(ui_->tapToStart));
    EXPECT_FALSE(active(ui_->menuButtons));
    EXPECT_FALSE(shown("SettingsButton"));
    EXPECT_FALSE(active(ui_->watchForCoinsBtn));
}

TEST_F(RunnerScreens, PrepareAndPausedChangeNothingWhilePlayingAlwaysShowsTheGameScreen) {
    load();
    const std::vector<Ref<Object>> elements = {
        ui_->header,     ui_->title,    ui_->tapToStart,   ui_->menuButtons,
        ui_->settingsUI, ui_->pauseBtn, ui_->reviveDialog, ui_->gameFailDialog};
    const auto snapshot = [&] {
        std::vector<bool> flags;
        for (const auto& e : elements) flags.push_back(active(e));
        flags.push_back(active(ui_->score));
        return flags;
    };
    const auto before = snapshot();
    ui_->GameManager_GameStateChanged(GameState::Prepare, GameState::Playing);
    ui_->GameManager_GameStateChanged(GameState::Paused, GameState::Playing);
    EXPECT_EQ(snapshot(), before);

    ui_->GameManager_GameStateChanged(GameState::Playing, GameState::Prepare);
    EXPECT_FALSE(active(ui_->title));
    // Again while the game screen is up: the title put back by hand goes again.
    ui_->title->setActive(true);
    ui_->GameManager_GameStateChanged(GameState::Playing, GameState::Playing);
    EXPECT_FALSE(active(ui_->title));
}

TEST_F(RunnerScreens, PauseThenResumeGivesBackThePaceReached) {
    load();
    click("TapToStart");
    AnimalSpeedHandler::Instance()->currentTimeScaleValue = 1.3f;
    world_.clock().setTimeScale(1.3f);
    click("PauseButton");
    EXPECT_EQ(manager().getGameState(), GameState::Paused);
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 0);
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 0);
    EXPECT_TRUE(shown("ResumeButton"));
    const double scoreAt = Quarnel::ScoreManager::Instance()->Score();
    runReal(3);
    EXPECT_EQ(Quarnel::ScoreManager::Instance()->Score(), scoreAt) << "paused time stands still";

    click("ResumeButton");
    EXPECT_EQ(manager().getGameState(), GameState::Playing);
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 1.3f);
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 1);
    EXPECT_FALSE(active(ui_->pauseDialog));
    EXPECT_TRUE(active(ui_->pauseBtn));
}

TEST_F(RunnerScreens, ResumeKeepsTheGameSilentWhenAllSoundIsSwitchedOff) {
    load();
    click("VolumeButton");  // all sound off, stored under "SoundToggle"
    EXPECT_EQ(world_.prefs().getInt("SoundToggle", -1), 0);
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 0);
    click("TapToStart");
    click("PauseButton");
    click("ResumeButton");
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 0);
}

TEST_F(RunnerScreens, TheVolumeSwitchTwiceGivesBackTheStoredValueAndTheVolume) {
    load();
    for (int expected : {0, 1}) {
        click("VolumeButton");
        EXPECT_EQ(world_.prefs().getInt("SoundToggle", -1), expected);
        EXPECT_FLOAT_EQ(world_.audio().masterVolume(), float(expected));
    }
    // A fresh install has no key and sound on; the switch came back to that.
    click("TapToStart");
    click("PauseButton");
    click("ResumeButton");
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 1);
}

TEST_F(RunnerScreens, TheSettingsSwitchesFlipTheirStoredKeysAndFaces) {
    load();
    click("SettingsButton");
    ASSERT_TRUE(active(ui_->settingsUI));
    EXPECT_TRUE(active(ui_->soundOnBtn));
    EXPECT_FALSE(active(ui_->soundOffBtn));

    click("SoundButton");
    EXPECT_EQ(world_.prefs().getInt("MutePreference", -1), 1);
    EXPECT_FALSE(active(ui_->soundOnBtn));
    EXPECT_TRUE(active(ui_->soundOffBtn));
    click("SoundButton");
    EXPECT_EQ(world_.prefs().getInt("MutePreference", -1), 0);
    EXPECT_TRUE(active(ui_->soundOnBtn));

    click("MusicButton");
    EXPECT_EQ(world_.prefs().getInt("MusicPreference", -1), 0);
    EXPECT_NE(world_.findByName("MusicButton")->getInChildren<Text>()->text().find("Off"),
              std::string::npos);
    click("MusicButton");
    EXPECT_EQ(world_.prefs().getInt("MusicPreference", -1), 1);

    click("SettingsCloseButton");
    EXPECT_FALSE(active(ui_->settingsUI));
}

TEST_F(RunnerScreens, EveryPointPlaysTheScoreLabelsPulse) {
    load();
    click("TapToStart");
    const Ref<Animator> pulse = ui_->scoreAnimator;
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->currentStateName(), "Idle");
    // The unsteered animal lives for two points; each one starts the pulse again.
    for (int points = 0; points < 2; ++points) {
        const int score = Quarnel::ScoreManager::Instance()->Score();
        for (int i = 0; i < 120 && Quarnel::ScoreManager::Instance()->Score() == score; ++i)
            world_.frame();
        ASSERT_NE(Quarnel::ScoreManager::Instance()->Score(), score);
        ASSERT_TRUE(pulse);
        EXPECT_EQ(pulse->currentStateName(), "NewScore") << "after point " << points;
        EXPECT_LT(pulse->normalizedTime(), 0.2f);
    }
    // Several in a row within one frame still play it each time.
    pulse.get()->play("Idle");
    ui_->OnScoreUpdated(7);
    EXPECT_EQ(pulse->currentStateName(), "NewScore");
}

// The offer and its countdown: real seconds, also while the time scale is 0.
TEST_F(RunnerScreens, TheOfferOpensTwoSecondsAfterTheDeathAndCountsRealSeconds) {
    load();
    dieOnce();
    const double deathAt = world_.clock().realTime();
    EXPECT_FALSE(active(ui_->pauseBtn));
    while (!active(ui_->reviveDialog)) world_.frame();
    EXPECT_NEAR(world_.clock().realTime() - deathAt, 2.0, 0.02);
    EXPECT_EQ(secondsLeft(), "8");
    EXPECT_EQ(UIManager::ReviveOffers(), 1);

    world_.clock().setTimeScale(0);
    std::vector<std::string> seen{secondsLeft()};
    const double openedAt = world_.clock().realTime();
    while (active(ui_->reviveDialog) && world_.clock().realTime() - openedAt < 9) {
        world_.frame();
        if (active(ui_->reviveDecisionRemaingTimeText) && secondsLeft() != seen.back())
            seen.push_back(secondsLeft());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_NEAR(world_.clock().realTime() - openedAt, 8.0, 0.05);
    EXPECT_TRUE(active(ui_->gameFailDialog));
    EXPECT_EQ(manager().getGameState(), GameState::PreGameOver);
    EXPECT_EQ(GameManager::GameCount(), 0);
}

TEST_F(RunnerScreens, AGemReviveAtExactlyThePriceGoesThroughAndCountsBackIn) {
    world_.prefs().setInt("TotalGems", scenes::kRevivePrice);
    load();
    dieAndWaitForOffer();
    world_.clock().setTimeScale(0);  // the revive countdown runs on real time too
    click("ReviveGemsButton");
    EXPECT_EQ(world_.prefs().getInt("TotalGems", -1), 0);
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 0);
    EXPECT_EQ(manager().getGameState(), GameState::Revive);
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_TRUE(active(ui_->pauseBtn));
    ASSERT_TRUE(ui_->animatedText);
    EXPECT_TRUE(ui_->animatedText->object().activeInHierarchy());
    EXPECT_EQ(ui_->animatedText->object().get<Text>()->text(), "-30");
    EXPECT_EQ(ReviveHandler::Revives(), 1);

    // "3" one second after the revive, then one a second, and the run goes on at the pace.
    AnimalSpeedHandler::Instance()->currentTimeScaleValue = 1.2f;
    const double revivedAt = world_.clock().realTime();
    std::vector<std::pair<std::string, double>> steps;
    while (manager().getGameState() == GameState::Revive &&
           world_.clock().realTime() - revivedAt < 8) {
        world_.frame();
        if (active(ui_->reviveCountingText) &&
            (steps.empty() || steps.back().first != ui_->reviveCountingText->text()))
            steps.push_back(
                {ui_->reviveCountingText->text(), world_.clock().realTime() - revivedAt});
    }
    ASSERT_EQ(steps.size(), 4u);
    const char* expected[] = {"3", "2", "1", "Go!"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].first, expected[i]);
        EXPECT_NEAR(steps[i].second, i + 1.0, 0.05) << expected[i];
    }
    EXPECT_EQ(manager().getGameState(), GameState::Playing);
    EXPECT_NEAR(world_.clock().realTime() - revivedAt, 5.0, 0.05);
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 1.2f);
    EXPECT_FALSE(active(ui_->reviveCountingText));

    // The decision countdown was stopped with the revive: nothing ends the revived run.
    runReal(10);
    EXPECT_FALSE(active(ui_->gameFailDialog));
}

TEST_F(RunnerScreens, OneCoinShortOnlyShowsTheNotEnoughDialog) {
    world_.prefs().setInt("TotalGems", scenes::kRevivePrice - 1);
    load();
    dieAndWaitForOffer();
    click("ReviveGemsButton");
    EXPECT_TRUE(active(ui_->notEnoughGemsDialog));
    EXPECT_EQ(world_.prefs().getInt("TotalGems", -1), scenes::kRevivePrice - 1);
    EXPECT_EQ(manager().getGameState(), GameState::PreGameOver);
    EXPECT_TRUE(active(ui_->reviveDialog));
    click("NotEnoughGemsCloseButton");
    EXPECT_FALSE(active(ui_->notEnoughGemsDialog));
    // The countdown goes on and ends the run.
    runReal(8.5);
    EXPECT_TRUE(active(ui_->gameFailDialog));
    EXPECT_EQ(ReviveHandler::Revives(), 0);
}

TEST_F(RunnerScreens, AVideoRevivesOnlyWhenWatchedToTheEnd) {
    struct Case {
        LocalAdOutcome outcome;
        bool revives;
    };
    for (const Case c :
         {Case{LocalAdOutcome::Finished, true}, Case{LocalAdOutcome::Skipped, false},
          Case{LocalAdOutcome::Failed, false}, Case{LocalAdOutcome::Unready, false}}) {
        SCOPED_TRACE(localAdOutcomeName(c.outcome));
        load();
        ads().setOutcome(c.outcome);
        dieAndWaitForOffer();
        click("ReviveVideoButton");
        runReal(1.5);  // the local ad lasts a second
        EXPECT_EQ(manager().getGameState() == GameState::Revive, c.revives);
        if (!c.revives) {
            // The countdown still decides.
            runReal(8);
            EXPECT_TRUE(active(ui_->gameFailDialog));
            EXPECT_EQ(manager().getGameState(), GameState::PreGameOver);
        }
    }
}

TEST_F(RunnerScreens, TheCountdownWaitsWhileAVideoIsShown) {
    load();
    ads().setOutcome(LocalAdOutcome::Skipped);
    ads().setDelay(20);
    dieAndWaitForOffer();
    runReal(5.5);  // "8" .. "3"
    EXPECT_EQ(secondsLeft(), "3");
    click("ReviveVideoButton");
    runReal(15);
    EXPECT_TRUE(active(ui_->reviveDialog)) << "the video is still on";
    EXPECT_FALSE(active(ui_->gameFailDialog));
    EXPECT_EQ(secondsLeft(), "3") << "held while the video plays";
    // The video is skipped 20 s after the click; the count goes on with "2".
    runReal(5.5);
    EXPECT_EQ(secondsLeft(), "2");
    EXPECT_TRUE(active(ui_->reviveDialog));
    runReal(2);
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_TRUE(active(ui_->gameFailDialog));
}

TEST_F(RunnerScreens, ClosingTheOfferEndsTheGameAndRestarts) {
    load();
    dieAndWaitForOffer();
    const int runs = RunStats::totals().runs;
    click("ReviveCloseButton");
    EXPECT_EQ(manager().getGameState(), GameState::GameOver);
    EXPECT_EQ(GameManager::GameCount(), 1);
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_TRUE(active(ui_->gameFailDialog));
    const double closedAt = world_.clock().realTime();
    while (RunStats::totals().runs == runs && world_.clock().realTime() - closedAt < 5)
        world_.frame();
    EXPECT_NEAR(world_.clock().realTime() - closedAt, 2.7, 0.05);  // 2.5 s, then 0.2 s
    // The countdown died with the old scene: the new start screen is left alone.
    ui_ = UIManager::Instance();
    runReal(9);
    EXPECT_TRUE(active(ui_->tapToStart));
    EXPECT_FALSE(active(ui_->gameFailDialog));
}

TEST_F(RunnerScreens, DecliningShowsTheFailDialogWithoutEndingTheGame) {
    load();
    dieAndWaitForOffer();
    const int runs = RunStats::totals().runs;
    click("ReviveDeclineButton");
    EXPECT_TRUE(active(ui_->gameFailDialog));
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_FALSE(active(ui_->reviveDecisionRemaingTimeText));
    EXPECT_EQ(manager().getGameState(), GameState::PreGameOver);
    const double declinedAt = world_.clock().realTime();
    while (RunStats::totals().runs == runs && world_.clock().realTime() - declinedAt < 5)
        world_.frame();
    EXPECT_NEAR(world_.clock().realTime() - declinedAt, 2.2, 0.05);
    EXPECT_EQ(GameManager::GameCount(), 0);
}

TEST_F(RunnerScreens, TheRestartButtonReloadsAtOnce) {
    load();
    dieAndWaitForOffer();
    click("ReviveDeclineButton");
    const int runs = RunStats::totals().runs;
    click("RestartButton");
    runReal(0.3);
    EXPECT_EQ(RunStats::totals().runs, runs + 1);
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 1);
}

TEST_F(RunnerScreens, TheStartScreensVideoPaysTwentyFiveCoinsWithAFloatingPlus) {
    world_.prefs().setInt("TotalGems", 10);
    load();
    click("WatchForCoinsButton");
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 10) << "nothing before the video ends";
    runReal(1.5);
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 35);
    EXPECT_EQ(world_.prefs().getInt("TotalGems", -1), 35);
    ASSERT_TRUE(ui_->animatedText);
    EXPECT_EQ(ui_->animatedText->object().get<Text>()->text(), "+25");
    runReal(1.5);
    EXPECT_FALSE(ui_->animatedText->object().activeSelf()) << "faded and put away";
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 35) << "paid once";
}

// Two requests before the first video ends: the one finished video pays the second.
TEST_F(RunnerScreens, ARequestMadeAfterACoinRequestTakesItsPlace) {
    load();
    ads().setDelay(30);
    click("WatchForCoinsButton");
    ASSERT_TRUE(ads().isShowing());
    dieAndWaitForOffer();
    click("ReviveVideoButton");
    ads().finishNow();
    world_.frame();
    EXPECT_EQ(manager().getGameState(), GameState::Revive);
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 0) << "only the revive was paid";
}

// Opening the share screen from the game-over dialog holds the automatic restart until the
// screen is closed: the next run must not pull the picture away from under the player.
TEST_F(RunnerScreens, TheShareScreenHoldsTheRestartUntilItIsClosed) {
    load();
    dieAndWaitForOffer();
    const int runs = RunStats::totals().runs;
    click("ReviveCloseButton");
    click("ShareButton");
    runReal(0.7);
    EXPECT_TRUE(active(ui_->shareUI));
    runReal(4);
    EXPECT_EQ(RunStats::totals().runs, runs) << "still on the share screen";
    click("ShareCloseButton");
    runReal(0.3);
    EXPECT_EQ(RunStats::totals().runs, runs + 1);
}

// Ending the game through the close button stops the decision countdown: it neither ends the
// game a second time nor restarts the scene under the share screen.
TEST_F(RunnerScreens, ClosingTheOfferStopsItsCountdownWhileTheShareScreenIsOpen) {
    load();
    dieAndWaitForOffer();
    const int runs = RunStats::totals().runs;
    click("ReviveCloseButton");
    EXPECT_FALSE(active(ui_->reviveDecisionRemaingTimeText));
    click("ShareButton");
    runReal(12);  // well past the end the countdown would have had
    // The old scene's objects are gone after a reload, so nothing more is looked at then.
    ASSERT_EQ(RunStats::totals().runs, runs) << "the share screen holds the next run";
    EXPECT_TRUE(active(ui_->shareUI));
    EXPECT_TRUE(active(ui_->gameFailDialog));
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_EQ(secondsLeft(), "8") << "the countdown stood still from the close";
    EXPECT_EQ(GameManager::GameCount(), 1);
    click("ShareCloseButton");
    runReal(0.3);
    EXPECT_EQ(RunStats::totals().runs, runs + 1);
}

// A game ended before the offer opens keeps it closed: the game-over dialog stays alone.
TEST_F(RunnerScreens, AGameEndedBeforeTheOfferOpensNeverOpensIt) {
    load();
    dieOnce();
    ui_->EndGame();
    runReal(2.5);  // the offer was due 2 s after the death; the scene reloads at 2.7 s
    EXPECT_FALSE(active(ui_->reviveDialog));
    EXPECT_TRUE(active(ui_->gameFailDialog));
    EXPECT_EQ(UIManager::ReviveOffers(), 0);
}

// A pause during the "3", "2", "1", "Go!" count holds the count; resume goes back to the
// count, which goes on where it stood, and the run goes on only after "Go!".
TEST_F(RunnerScreens, APauseDuringTheReviveCountHoldsTheCount) {
    world_.prefs().setInt("TotalGems", scenes::kRevivePrice);
    load();
    dieAndWaitForOffer();
    click("ReviveGemsButton");
    ASSERT_EQ(manager().getGameState(), GameState::Revive);
    runReal(1.5);  // "3" is up, "2" is half a second away
    ASSERT_TRUE(active(ui_->reviveCountingText));
    ASSERT_EQ(ui_->reviveCountingText->text(), "3");
    click("PauseButton");
    runReal(10);
    EXPECT_EQ(manager().getGameState(), GameState::Paused);
    EXPECT_EQ(ui_->reviveCountingText->text(), "3") << "the count stands still";
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 0);
    EXPECT_FLOAT_EQ(world_.audio().masterVolume(), 0);
    EXPECT_TRUE(active(ui_->pauseDialog));
    EXPECT_FALSE(manager().playerController->isPlayerRunning);
    // The held "3" stays under the dialog: a later sibling is drawn over an earlier one.
    const Object* counting = ui_->reviveCountingText->object().parent();
    ASSERT_EQ(counting->parent(), ui_->pauseDialog->parent());
    EXPECT_GT(ui_->pauseDialog->siblingIndex(), counting->siblingIndex());

    AnimalSpeedHandler::Instance()->currentTimeScaleValue = 1.2f;
    click("ResumeButton");
    EXPECT_EQ(manager().getGameState(), GameState::Revive) << "back to the count";
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 1.2f);
    EXPECT_FALSE(active(ui_->pauseDialog));
    const double resumedAt = world_.clock().realTime();
    std::vector<std::pair<std::string, double>> steps;
    while (manager().getGameState() == GameState::Revive &&
           world_.clock().realTime() - resumedAt < 8) {
        world_.frame();
        if (active(ui_->reviveCountingText) && ui_->reviveCountingText->text() != "3" &&
            (steps.empty() || steps.back().first != ui_->reviveCountingText->text()))
            steps.push_back(
                {ui_->reviveCountingText->text(), world_.clock().realTime() - resumedAt});
    }
    ASSERT_EQ(steps.size(), 3u) << "one count, not a second one from the start";
    const char* expected[] = {"2", "1", "Go!"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].first, expected[i]);
        EXPECT_NEAR(steps[i].second, i + 0.5, 0.05) << expected[i];
    }
    EXPECT_EQ(manager().getGameState(), GameState::Playing);
    EXPECT_NEAR(world_.clock().realTime() - resumedAt, 3.5, 0.05);
    EXPECT_TRUE(manager().playerController->isPlayerRunning);
    EXPECT_EQ(ReviveHandler::Revives(), 1);
}

// One death buys one revive: a gem revive while the revive video plays leaves the finished
// video nothing to pay, and a gem revive asked for outside an open offer takes no coins.
TEST_F(RunnerScreens, AGemReviveDuringTheReviveVideoIsTheOnlyRevive) {
    world_.prefs().setInt("TotalGems", 2 * scenes::kRevivePrice);
    load();
    ads().setDelay(30);
    dieAndWaitForOffer();
    click("ReviveVideoButton");
    ASSERT_TRUE(ads().isShowing());
    click("ReviveGemsButton");
    ASSERT_EQ(manager().getGameState(), GameState::Revive);
    const std::size_t line = manager().listTrunk.size();
    ads().finishNow();
    world_.frame();
    EXPECT_EQ(ReviveHandler::Revives(), 1);
    EXPECT_EQ(manager().listTrunk.size(), line) << "the line is rebuilt once";
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), scenes::kRevivePrice);

    for (GameState state : {GameState::Revive, GameState::Playing}) {
        SCOPED_TRACE(gameStateName(state));
        manager().setGameState(state);
        ReviveHandler::Instance()->reviveThroughGems(scenes::kRevivePrice);
        EXPECT_EQ(manager().getGameState(), state);
        EXPECT_EQ(world_.prefs().getInt("TotalGems", -1), scenes::kRevivePrice)
            << "refused, unpaid";
        EXPECT_EQ(ReviveHandler::Revives(), 1);
    }
}

// An offer ended while its video plays is not revived when the video finishes after all.
TEST_F(RunnerScreens, AVideoFinishingAfterTheOfferEndedRevivesNothing) {
    struct Case {
        const char* control;
        GameState after;
    };
    for (const Case c : {Case{"ReviveDeclineButton", GameState::PreGameOver},
                         Case{"ReviveCloseButton", GameState::GameOver}}) {
        SCOPED_TRACE(c.control);
        load();
        ads().setDelay(30);
        const int revives = ReviveHandler::Revives();
        dieAndWaitForOffer();
        click("ReviveVideoButton");
        click(c.control);
        ads().finishNow();
        world_.frame();
        EXPECT_EQ(manager().getGameState(), c.after);
        EXPECT_EQ(ReviveHandler::Revives(), revives);
        EXPECT_TRUE(active(ui_->gameFailDialog));
        EXPECT_FALSE(active(ui_->reviveCountingText));
    }
}

// The game-fail dialog shows this run's score and the best, with "NEW BEST" only when the run
// beat the stored best; so it does on each way the dialog opens.
TEST_F(RunnerScreens, TheGameFailDialogShowsTheScoreTheBestAndANewBest) {
    struct Case {
        const char* control;  // nullptr: the offer runs out
        int storedBest;
    };
    for (const Case c :
         {Case{"ReviveCloseButton", 0}, Case{"ReviveDeclineButton", 0}, Case{nullptr, 0},
          Case{"ReviveCloseButton", 400}, Case{"ReviveDeclineButton", 400}, Case{nullptr, 400}}) {
        SCOPED_TRACE(std::string(c.control ? c.control : "the offer runs out")
                         .append(", best ")
                         .append(std::to_string(c.storedBest)));
        world_.prefs().setInt("HIGHSCORE", c.storedBest);
        load();
        dieAndWaitForOffer();
        EXPECT_FALSE(active(ui_->gameFailDialog));
        if (c.control)
            click(c.control);
        else
            runReal(8.1);
        ASSERT_TRUE(active(ui_->gameFailDialog));
        const int score = Quarnel::ScoreManager::Instance()->Score();
        ASSERT_GT(score, 0);
        ASSERT_LT(score, 400);
        EXPECT_TRUE(shown("GameFailScore"));
        EXPECT_TRUE(shown("GameFailBest"));
        EXPECT_EQ(ui_->gameFailScoreText->text(), std::to_string(score));
        EXPECT_EQ(ui_->gameFailBestText->text(),
                  std::to_string(c.storedBest == 0 ? score : c.storedBest));
        EXPECT_EQ(shown("GameFailNewBest"), c.storedBest == 0);
    }
}

// The unsteered animal of a fresh world dies at two points: a stored best of two is only
// equalled, which is no new best.
TEST_F(RunnerScreens, ARunThatOnlyEqualsTheBestShowsNoNewBest) {
    world_.prefs().setInt("HIGHSCORE", 2);
    load();
    dieAndWaitForOffer();
    ASSERT_EQ(Quarnel::ScoreManager::Instance()->Score(), 2);
    click("ReviveDeclineButton");
    EXPECT_EQ(ui_->gameFailScoreText->text(), "2");
    EXPECT_EQ(ui_->gameFailBestText->text(), "2");
    EXPECT_FALSE(shown("GameFailNewBest"));
}
