/*
 * Switches the parts of the game's screen on and off as the run changes state, and passes button
 * presses on to the managers. State changes enter through GameManager_GameStateChanged, which
 * opens the game view, the revive offer, the fail dialog or the count after a revive; onFrame
 * refreshes the numbers and the reward button. Delayed steps are named invokes or routines, and a
 * game over or a revive cancels an open offer. Pausing and resuming work on the clock's time
 * scale, the master volume and stateBeforePause_, while restartAfterShare_ carries a held restart
 * through the share screen.
 */
#include "frontend/ui_manager.h"

#include <cstdio>
#include <string>

#include "frontend/daily_reward_controller.h"
#include "frontend/reward_ui_controller.h"
#include "frontend/screenshot_sharer.h"
#include "frontend/share_ui_controller.h"
#include "platform/adsdk/ad_sdk.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "runner/animal_speed_handler.h"
#include "runner/game_manager.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "services/utilities.h"
#include "shell/animate_text.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace {

using tl::setActive;

const char* const kCharacterSelectionScene = "CharacterSelection";

}  // namespace

UIManager* UIManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

int UIManager::ReviveOffers() {
    return tl::classState<Statics>().reviveOffers;
}

void UIManager::onCreate() {
    // The most recently created manager takes the place of an earlier one.
    tl::classState<Statics>().instance = tl::Ref<UIManager>(this);
}

// Each listener added here has its removal in onDisable; keep the two lists alike, or a disabled
// manager would go on reacting to the run.
void UIManager::onEnable() {
    GameManager::GameStateChanged().add(this, &UIManager::GameManager_GameStateChanged);
    Quarnel::ScoreManager::ScoreUpdated().add(this, &UIManager::OnScoreUpdated);
}

void UIManager::onDisable() {
    GameManager::GameStateChanged().remove(this, &UIManager::GameManager_GameStateChanged);
    Quarnel::ScoreManager::ScoreUpdated().remove(this, &UIManager::OnScoreUpdated);
}

void UIManager::onStart() {
    if (tl::Text* label = score.get())
        scoreAnimator = tl::Ref<tl::Animator>(label->get<tl::Animator>());
    if (tl::Object* button = dailyRewardBtn.get())
        dailyRewardAnimator = tl::Ref<tl::Animator>(button->get<tl::Animator>());
    // Reset comes first because it hides the header, title and start prompt that ShowStartUI then
    // brings up.
    Reset();
    ShowStartUI();
}

void UIManager::onFrame() {
    const Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance();
    setText(score, scores ? scores->Score() : 0, shownScore_);
    setText(bestScore, scores ? scores->HighScore() : 0, shownBest_);
    const Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance();
    setText(coinText, wallet ? wallet->Coins() : 0, shownCoins_);
    refreshDailyRewardBtn();
    if (const tl::Object* settings = settingsUI.get(); settings && settings->activeSelf())
        UpdateMuteButtons();
}

// The label is touched only when the value changes, although onFrame calls this every frame. While
// the label is missing, shown is left alone, so the value is still written once a label is there.
void UIManager::setText(const tl::Ref<tl::Text>& label, int value, int& shown) {
    tl::Text* text = label.get();
    if (!text || value == shown) return;
    shown = value;
    text->setText(std::to_string(value));
}

void UIManager::StartGame() {
    if (GameManager* manager = gameManager.get()) manager->StartGame();
}

void UIManager::EndGame() {
    if (GameManager* manager = gameManager.get()) manager->GameOver();
}

void UIManager::RestartGame() {
    // A pause or the pace of the run may have left another time scale, so it is put back to normal
    // before the restart is asked for.
    world().clock().setTimeScale(1);
    if (GameManager* manager = gameManager.get()) manager->RestartGame(0.2f);
}

void UIManager::Reset() {
    setActive(settingsUI, false);
    setActive(header, false);
    setActive(title, false);
    setActive(score, false);
    setActive(tapToStart, false);
    setActive(characterSelectBtn, false);
    setActive(menuButtons, true);
    for (const auto& button : mainMenuButtons) setActive(button, true);
    setActive(dailyRewardBtn, true);
    setActive(pauseBtn, false);
    setActive(shareUI, false);
    world().clock().setTimeScale(1);
    // resumeGame and showReviveCounting restore the clock from this value, so it has to go back to
    // 1 together with the clock.
    if (AnimalSpeedHandler* pace = AnimalSpeedHandler::Instance()) pace->currentTimeScaleValue = 1;
}

void UIManager::ShowStartUI() {
    setActive(settingsUI, false);
    setActive(header, true);
    setActive(title, true);
    setActive(tapToStart, true);
    setActive(characterSelectBtn, true);
    if (GameManager::GameCount() == 0) ShowDailyRewardBtn();
    setActive(shareUI, false);
}

void UIManager::ShowGameUI() {
    setActive(header, true);
    setActive(title, false);
    setActive(score, true);
    setActive(tapToStart, false);
    setActive(characterSelectBtn, false);
    setActive(menuButtons, false);
    for (const auto& button : mainMenuButtons) setActive(button, false);
    setActive(dailyRewardBtn, false);
    setActive(pauseBtn, true);
    setActive(watchForCoinsBtn, false);
}

void UIManager::ShowGameOverUI() {
    setActive(settingsUI, false);
    setActive(header, true);
    setActive(title, false);
    setActive(score, true);
    setActive(tapToStart, false);
    ShowDailyRewardBtn();
    setActive(watchForCoinsBtn, false);
    setActive(restartButton, true);
    setActive(gameFailDialog, false);
}

// The disable flag only keeps the button from being switched on; it does not hide one that is
// already showing.
void UIManager::ShowDailyRewardBtn() {
    const Quarnel::DailyRewardController* daily = Quarnel::DailyRewardController::Instance();
    if (daily && daily->disable) return;
    setActive(dailyRewardBtn, true);
}

namespace {

// "REWARD IN hh:mm:ss": the hours leave out whole days and fractions of a second are dropped.
std::string rewardCountdown(long long seconds) {
    // For 93784 seconds the hours are 26 % 24 = 2, the minutes 1563 % 60 = 3 and the seconds 4,
    // which gives "REWARD IN 02:03:04".
    char text[48];
    std::snprintf(text, sizeof text, "REWARD IN %02lld:%02lld:%02lld", (seconds / 3600) % 24,
                  (seconds / 60) % 60, seconds % 60);
    return text;
}

}  // namespace

void UIManager::refreshDailyRewardBtn() {
    const Quarnel::DailyRewardController* daily = Quarnel::DailyRewardController::Instance();
    tl::Object* button = dailyRewardBtn.get();
    if (!daily || daily->disable || !button || !button->activeSelf()) return;
    tl::Text* caption = dailyRewardBtnText.get();
    tl::Animator* animator = dailyRewardAnimator.get();
    tl::Selectable* control = button->get<tl::Selectable>();
    const auto span = daily->TimeUntilReward();
    // The triggers are fired every frame; the opposite one is cleared so that a switch of
    // state is never undone by a trigger left over from before.
    if (span.count() <= 0) {
        // -1 stands for the ready caption. Countdown values are 0 or more and cannot equal it, so
        // a change between the two states always rewrites the text.
        if (caption && shownRewardSeconds_ != -1) caption->setText("GET REWARD!");
        shownRewardSeconds_ = -1;
        if (animator) {
            animator->resetTrigger("deactivate");
            animator->setTrigger("activate");
        }
        if (control) control->setInteractable(true);
        return;
    }
    // The span is counted in ticks, and the division drops the rest. With less than a second left
    // this gives 0, so the button stays locked at "REWARD IN 00:00:00" until the span itself
    // reaches zero.
    const long long seconds = span.count() / Quarnel::DateTime::kTicksPerSecond;
    if (caption && seconds != shownRewardSeconds_) caption->setText(rewardCountdown(seconds));
    shownRewardSeconds_ = seconds;
    if (control) control->setInteractable(false);
    if (animator) {
        animator->resetTrigger("activate");
        animator->setTrigger("deactivate");
    }
}

void UIManager::GrabDailyReward() {
    Quarnel::DailyRewardController* daily = Quarnel::DailyRewardController::Instance();
    if (!daily || !daily->CanRewardNow()) return;
    // Integer division rounds the reward down to a multiple of 5: 23 / 5 * 5 is 20, and anything
    // from 0 to 4 becomes 0.
    ShowRewardUI(daily->GetRandomReward() / 5 * 5);
    daily->ResetNextRewardTime();
}

// The popup is switched on before its controller is asked to present the reward. Without a popup
// or a controller on it, the amount is not passed on to anything.
void UIManager::ShowRewardUI(int reward) {
    setActive(rewardUI, true);
    if (tl::Object* popup = rewardUI.get())
        if (auto* controller = popup->get<Quarnel::RewardUIController>())
            controller->Reward(reward);
}

void UIManager::HideRewardUI() {
    if (tl::Object* popup = rewardUI.get())
        if (auto* controller = popup->get<Quarnel::RewardUIController>()) controller->Close();
}

void UIManager::ShowSettingsUI() {
    setActive(settingsUI, true);
}

void UIManager::HideSettingsUI() {
    setActive(settingsUI, false);
}

// With no sound manager the state reads as not muted, so the "on" button shows. onFrame calls this
// while the settings are open, so ToggleSound need not update the buttons.
void UIManager::UpdateMuteButtons() {
    const Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance();
    const bool muted = sound && sound->IsMuted();
    setActive(soundOnBtn, !muted);
    setActive(soundOffBtn, muted);
}

void UIManager::pauseGame() {
    GameManager* manager = gameManager.get();
    // A second pause must not store Paused as the state to return to, or resumeGame would leave
    // the game paused.
    if (manager && manager->getGameState() != GameState::Paused)
        stateBeforePause_ = manager->getGameState();
    world().clock().setTimeScale(0);
    if (manager) manager->setGameState(GameState::Paused);
    setActive(pauseDialog, true);
    // Only the volume is silenced; the stored sound switch stays as it was, and resumeGame reads
    // it to decide whether sound comes back.
    world().audio().setMasterVolume(0);
}

void UIManager::resumeGame() {
    const AnimalSpeedHandler* pace = AnimalSpeedHandler::Instance();
    // The run may have been going faster or slower than normal, so the pace's own value is
    // restored, and 1 only when there is no pace handler.
    world().clock().setTimeScale(pace ? pace->currentTimeScaleValue : 1);
    setActive(pauseDialog, false);
    // A state that has moved on from Paused in the meantime is kept and not overwritten with the
    // old one.
    if (GameManager* manager = gameManager.get();
        manager && manager->getGameState() == GameState::Paused)
        manager->setGameState(stateBeforePause_);
    if (world().prefs().getInt(AdsPackage::PrefsConstants::SOUND_TOGGLE, 1) == 1)
        world().audio().setMasterVolume(1);
}

void UIManager::ToggleSound() {
    if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance()) sound->ToggleMute();
}

void UIManager::ToggleMusic() {
    if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance()) sound->ToggleMusic();
}

void UIManager::ShowCharacterSelectionScene() {
    world().loadScene(kCharacterSelectionScene);
}

void UIManager::ShowMainMenuScene() {
    // Set before the scene changes, because a pause leaves the clock at 0 and the menu would
    // inherit it.
    world().clock().setTimeScale(AdsPackage::GameSettings::getResumedTimeScale());
    AdsPackage::SceneTransition::to(world(), AdsPackage::PrefsConstants::MAIN_MENU_SCENE_NAME());
}

void UIManager::RateApp() {
    Quarnel::Utilities::RateApp();
}

void UIManager::OpenTwitterPage() {
    Quarnel::Utilities::OpenTwitterPage();
}

void UIManager::OpenFacebookPage() {
    Quarnel::Utilities::OpenFacebookPage();
}

void UIManager::ButtonClickSound() {
    Quarnel::Utilities::ButtonClickSound();
}

void UIManager::ShowNotEnoughGemsDialog() {
    setActive(notEnoughGemsDialog, true);
}

void UIManager::HideNotEnoughGemsDialog() {
    setActive(notEnoughGemsDialog, false);
}

void UIManager::ShowAnimatedDeductedGemsText(int gemsCount) {
    if (AdsPackage::AnimateText* text = animatedText.get())
        text->showAnimatedText(std::string("-").append(std::to_string(gemsCount)));
}

// The next run waits while the player looks at the picture; closing the screen starts it.
void UIManager::ShowShareUI() {
    // Only a restart that is already pending is held. Opened at another time, the screen leaves
    // restartAfterShare_ alone, so closing it starts nothing by itself.
    if (isInvoking("RestartGame")) {
        cancelInvoke("RestartGame");
        restartAfterShare_ = true;
    }
    startRoutine(DelayShowShare(0.6f));
}

tl::Routine UIManager::DelayShowShare(float seconds) {
    co_await tl::seconds(seconds);
    const Quarnel::ScreenshotSharer* sharer = Quarnel::ScreenshotSharer::Instance();
    if (!sharer || sharer->disableSharing) {
        // Nothing to show: the run that was held for the screen goes on.
        if (restartAfterShare_) {
            restartAfterShare_ = false;
            RestartGame();
        }
        co_return;
    }
    // The picture is handed over before the screen is switched on, because ShareUIController reads
    // ImgTex when it is enabled. The other way round it would show the previous picture or the
    // message for none.
    if (ShareUIController* share = shareUIController.get())
        share->ImgTex = sharer->CapturedScreenshot();
    setActive(shareUI, true);
}

void UIManager::HideShareUI() {
    setActive(shareUI, false);
    if (restartAfterShare_) {
        // Cleared before the restart, so that closing the screen twice cannot ask for two.
        restartAfterShare_ = false;
        RestartGame();
    }
}

void UIManager::OnScoreUpdated(int) {
    if (tl::Animator* animator = scoreAnimator.get()) animator->play("NewScore");
}

void UIManager::GameManager_GameStateChanged(GameState newState, GameState oldState) {
    switch (newState) {
        case GameState::Prepare:
        case GameState::Paused:
            break;
        case GameState::Playing:
            ShowGameUI();
            break;
        case GameState::PreGameOver:
            // Delayed and named, so that a GameOver within these two seconds can still cancel the
            // offer before it opens.
            invoke("showReviveDialog", 2.0f, [this] { showReviveDialog(); });
            setActive(pauseBtn, false);
            break;
        case GameState::GameOver:
            // The game is decided: no offer may open or run out over the game-over dialog.
            cancelInvoke("showReviveDialog");
            if (reviveDecisionTimeRoutine != 0) cancelReviveDecisionRoutine();
            reviveOfferOpen_ = false;
            setActive(reviveDialog, false);
            showGameFailDialog();
            // ShowShareUI looks for this restart by its name, so the strings must stay the same in
            // both places.
            invoke("RestartGame", gameFailTime + 0.5f, [this] { RestartGame(); });
            break;
        case GameState::Revive:
            // Back from a pause, the count that was held goes on by itself.
            if (oldState == GameState::Paused) break;
            // However the revive was paid, the decision countdown must not end the run now.
            if (reviveDecisionTimeRoutine != 0) cancelReviveDecisionRoutine();
            reviveOfferOpen_ = false;
            setActive(reviveDialog, false);
            // This routine, and not the state change, ends the wait: it calls RevivedCallBack and
            // restores the pace when its count is over.
            startRoutine(showReviveCounting(1.0f, {"3", "2", "1", "Go!"}));
            setActive(pauseBtn, true);
            break;
    }
}

void UIManager::showReviveDialog() {
    ++tl::classState<Statics>().reviveOffers;
    reviveOfferOpen_ = true;
    setActive(reviveDialog, true);
    // The id is kept so that a game over, a revive or a refusal can stop the countdown; 0 is
    // treated as no routine.
    reviveDecisionTimeRoutine =
        startRoutine(showReviveDecisionCountDown(1.0f, {"8", "7", "6", "5", "4", "3", "2", "1"}));
}

tl::Routine UIManager::showReviveDecisionCountDown(float delay,
                                                   std::vector<std::string> reviveCounting) {
    for (std::size_t index = 0;; ++index) {
        // The test comes before the label, so the last label also gets its full second. With eight
        // labels and a delay of 1, "8" shows at once, "1" after 7 seconds, and the offer is turned
        // down after 8, not counting time spent in a video.
        if (index >= reviveCounting.size()) {
            // The clip belongs to one sound manager and is played by the other. If either is
            // missing only the sound is skipped; the refusal below still happens.
            const Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance();
            if (AdsPackage::SoundManager* player = AdsPackage::SoundManager::Instance();
                sound && player)
                player->PlayClip(sound->gameOver.clip);
            reviveOptionRejected();
            co_return;
        }
        setActive(reviveDecisionRemaingTimeText, true);
        if (tl::Text* text = reviveDecisionRemaingTimeText.get())
            text->setText(reviveCounting[index]);
        co_await tl::realSeconds(delay);
        // A video the player chose is not cut short by the clock; if it does not finish,
        // the countdown goes on from here.
        while (world().ads().isShowing()) co_await tl::nextFrame();
        tl::logDebug("countdown working");
    }
}

// This method does not set GameState::GameOver, so it shows the dialog and plans the restart
// itself. The invoke has the same name as the one in the GameOver branch, which lets ShowShareUI
// hold either.
void UIManager::reviveOptionRejected() {
    cancelReviveDecisionRoutine();
    reviveOfferOpen_ = false;
    setActive(reviveDialog, false);
    showGameFailDialog();
    invoke("RestartGame", 2.0f, [this] { RestartGame(); });
}

// Without a score manager the dialog still opens, with zeros for both numbers and no mark for a
// new best.
void UIManager::showGameFailDialog() {
    const Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance();
    if (!scores) tl::logError("Score Manager Missing!!!");
    if (tl::Text* text = gameFailScoreText.get())
        text->setText(std::to_string(scores ? scores->Score() : 0));
    if (tl::Text* text = gameFailBestText.get())
        text->setText(std::to_string(scores ? scores->HighScore() : 0));
    setActive(gameFailNewBest, scores && scores->HasNewHighScore());
    setActive(gameFailDialog, true);
}

void UIManager::cancelReviveDecisionRoutine() {
    if (reviveDecisionTimeRoutine != 0) stopRoutine(reviveDecisionTimeRoutine);
    setActive(reviveDecisionRemaingTimeText, false);
    tl::logDebug("Cancel revive dialog");
}

// Each step waits first and shows its label afterwards. With four labels and a delay of 1, "3"
// appears after one second and "Go!" after four; one more second passes before the run goes on, so
// the whole count takes five real seconds outside a pause.
tl::Routine UIManager::showReviveCounting(float delay, std::vector<std::string> reviveCounting) {
    for (const std::string& step : reviveCounting) {
        co_await realSecondsOutsidePause(delay);
        setActive(reviveCountingText, true);
        if (tl::Text* text = reviveCountingText.get()) text->setText(step);
    }
    co_await realSecondsOutsidePause(1.0f);
    setActive(reviveCountingText, false);
    if (GameManager* manager = GameManager::Instance()) manager->RevivedCallBack();
    // The pace is put back last, after the game manager has been told that the revive is done;
    // without a pace handler the clock runs at 1.
    const AnimalSpeedHandler* pace = AnimalSpeedHandler::Instance();
    world().clock().setTimeScale(pace ? pace->currentTimeScaleValue : 1);
}

// Real seconds, as the count after a revive takes them, that stand still while paused.
tl::Routine UIManager::realSecondsOutsidePause(double seconds) {
    // The small limit absorbs rounding left over from the repeated subtraction, which could
    // otherwise cost one more frame. Time is taken off in whole frames, so the wait can run
    // slightly over.
    for (double left = seconds; left > 1e-9;) {
        const double from = world().clock().realTime();
        co_await tl::nextFrame();
        const GameManager* manager = gameManager.get();
        // The state is read after the frame has passed, so a frame that ends in a pause is not
        // counted at all. With no manager there is no pause to respect and all time counts.
        if (!manager || manager->getGameState() != GameState::Paused)
            left -= world().clock().realTime() - from;
    }
}
