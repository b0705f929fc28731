#pragma once
// The runner scene's one screen controller: start screen, HUD, pause dialog, game-over
// screen, the revive offer with its two countdowns, and the small actions the scene's buttons
// call. It follows the run's state changes and refreshes the HUD every frame.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"
#include "runner/game_state.h"

class GameManager;
class ShareUIController;
namespace tl {
class Animator;
class Text;
}  // namespace tl
namespace AdsPackage {
class AnimateText;
}

class UIManager : public tl::ComponentOf<UIManager> {
  public:
    struct Statics {
        tl::Ref<UIManager> instance;
        int reviveOffers = 0;
    };
    static UIManager* Instance();

    // Scene-set values, in their order.
    tl::Ref<GameManager> gameManager;
    tl::Ref<tl::Object> header;
    tl::Ref<tl::Text> score;
    tl::Ref<tl::Text> bestScore;
    tl::Ref<tl::Text> coinText;
    tl::Ref<tl::Object> title;
    tl::Ref<tl::Object> tapToStart;
    tl::Ref<tl::Object> characterSelectBtn;
    tl::Ref<tl::Object> menuButtons;
    tl::Ref<tl::Object> dailyRewardBtn;
    tl::Ref<tl::Text> dailyRewardBtnText;
    tl::Ref<tl::Object> rewardUI;
    tl::Ref<tl::Object> settingsUI;
    tl::Ref<tl::Object> soundOnBtn;
    tl::Ref<tl::Object> soundOffBtn;
    tl::Ref<tl::Object> reviveDialog;
    tl::Ref<tl::Text> reviveDecisionRemaingTimeText;
    tl::Ref<tl::Text> reviveCountingText;
    tl::Ref<tl::Object> notEnoughGemsDialog;
    tl::Ref<AdsPackage::AnimateText> animatedText;
    std::vector<tl::Ref<tl::Object>> mainMenuButtons;
    tl::RoutineId reviveDecisionTimeRoutine = 0;  // 0: none started yet
    tl::Ref<tl::Object> watchForCoinsBtn;
    tl::Ref<tl::Object> shareUI;
    tl::Ref<ShareUIController> shareUIController;
    tl::Ref<tl::Animator> scoreAnimator;
    tl::Ref<tl::Animator> dailyRewardAnimator;
    tl::Ref<tl::Object> gameFailDialog;
    tl::Ref<tl::Object> restartButton;
    float gameFailTime = 2;
    tl::Ref<tl::Object> pauseDialog;
    tl::Ref<tl::Object> pauseBtn;
    // The game-fail dialog's lines, filled as it opens: this run's score, the best score and
    // the "NEW BEST" badge, which shows only when this run beat the best stored before it.
    tl::Ref<tl::Text> gameFailScoreText;
    tl::Ref<tl::Text> gameFailBestText;
    tl::Ref<tl::Object> gameFailNewBest;

    // Buttons.
    void StartGame();
    void EndGame();
    void RestartGame();
    void ShowStartUI();
    void ShowGameUI();
    void ShowGameOverUI();
    void ShowSettingsUI();
    void HideSettingsUI();
    void pauseGame();
    void resumeGame();
    void ToggleSound();
    void ToggleMusic();
    void ShowCharacterSelectionScene();
    // Home: the app's main menu, through the loading scene like every shell transition.
    void ShowMainMenuScene();
    void RateApp();
    void OpenTwitterPage();
    void OpenFacebookPage();
    void ButtonClickSound();
    void ShowNotEnoughGemsDialog();
    void HideNotEnoughGemsDialog();
    void ShowAnimatedDeductedGemsText(int gemsCount);

    // The daily reward.
    void GrabDailyReward();
    void ShowRewardUI(int reward);
    void HideRewardUI();

    // The share screen.
    void ShowShareUI();
    void HideShareUI();

    // The revive offer.
    void reviveOptionRejected();
    void cancelReviveDecisionRoutine();
    // From the moment the offer opens until it is answered, runs out or the game ends.
    bool isReviveOfferOpen() const { return reviveOfferOpen_; }

    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnScoreUpdated(int newScore);

    // Counted for the run's summary: revive dialogs opened since the app started.
    static int ReviveOffers();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;

  private:
    tl::Routine DelayShowShare(float seconds);
    void showReviveDialog();
    tl::Routine showReviveDecisionCountDown(float delay, std::vector<std::string> reviveCounting);
    tl::Routine showReviveCounting(float delay, std::vector<std::string> reviveCounting);
    tl::Routine realSecondsOutsidePause(double seconds);
    void showGameFailDialog();
    void ShowDailyRewardBtn();
    void refreshDailyRewardBtn();
    void UpdateMuteButtons();
    void Reset();
    void setText(const tl::Ref<tl::Text>& label, int value, int& shown);

    // Last values written to the HUD, so an unchanged frame writes nothing.
    int shownScore_ = -1;
    int shownBest_ = -1;
    int shownCoins_ = -1;
    long long shownRewardSeconds_ = -2;  // -1: "GET REWARD!" is up
    bool restartAfterShare_ = false;     // the share screen holds the automatic restart
    bool reviveOfferOpen_ = false;
    // What resume goes back to: the run, or the count after a revive.
    GameState stateBeforePause_ = GameState::Playing;
};
