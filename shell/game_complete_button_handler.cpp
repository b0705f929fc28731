/*
 * Turns the outcome of the level just played into the result scene's contents, and leaves that
 * scene through one of three buttons. onCreate reads the level count first, because the title and
 * the next-level step both pass it along when they read the stored level. onStart then decides
 * between win and loss once; on a win it hands over to countUpReward, which only displays the
 * reward and leaves the stored balance as it is. The buttons request a scene change and set the
 * clock back to the resumed scale.
 */
#include "shell/game_complete_button_handler.h"

#include <algorithm>

#include "levelmode/game_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "shell/coin_counter.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/rate_us_dialog.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"
#include "shell/stored_choice.h"

namespace AdsPackage {

namespace {

void playEventSound(const std::shared_ptr<tl::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayClip(clip);
}

void setCaption(const tl::Ref<tl::Text>& label, const std::string& caption) {
    if (tl::Text* text = label.get()) text->setText(caption);
}

}  // namespace

void GameCompleteButtonHandler::onCreate() {
    const tl::PrefsStore& prefs = world().prefs();
    totalLevels = prefs.getInt(PrefsConstants::TOTAL_LEVELS(), kDefaultTotalLevels);
    // Not a count of levels: the next-level step would have no level to go to.
    if (totalLevels < 1) {
        tl::logWarning("TotalLevels is " + std::to_string(totalLevels) + ": " +
                       std::to_string(kDefaultTotalLevels) + " levels are assumed");
        // NextLevelBtnClicked clamps to totalLevels - 1, and std::clamp needs that bound to be no
        // less than 0; a stored 0 would make it -1.
        totalLevels = kDefaultTotalLevels;
    }
}

std::string GameCompleteButtonHandler::playedLevelName() const {
    const tl::PrefsStore& prefs = world().prefs();
    if (prefs.getInt(PrefsConstants::FREE_MODE(), 0) == 1) return "FREE DRIVE";
    const int level = StoredChoice::index(prefs, PrefsConstants::SELECTED_LEVEL(), totalLevels);
    // The stored level counts from 0, so a stored 2 reads "LEVEL 3".
    return "LEVEL " + std::to_string(level + 1);
}

void GameCompleteButtonHandler::onStart() {
    // A status other than Successful shows the failed screen.
    const bool won = GameController::levelCompleteStatus() == LevelCompleteStatus::Successful;
    tl::setActive(levelCompleteScreen, won);
    tl::setActive(levelFailedScreen, !won);
    const std::string level = playedLevelName();
    RateUsDialog* rate = RateUsDialog::Instance();
    if (!rate) tl::logError("Rate Us Dialog Missing!!!");
    if (won) {
        setCaption(levelCompleteTitle, level + " COMPLETE");
        if (rate) rate->addRateUsCount();
        playEventSound(GameSettings::getSuccessfulEventSound());
        countUpReward();
    } else {
        setCaption(levelFailedTitle, level + " FAILED");
        if (rate) rate->subtractRateUsCount();
        playEventSound(GameSettings::getUnSuccessfulEventSound());
    }
}

// From the balance before the reward to the balance now, as the wallet counts a gift.
void GameCompleteButtonHandler::countUpReward() {
    const int reward = GameController::lastReward();
    setCaption(rewardText, "+" + std::to_string(reward));
    tl::Text* label = coinsText.get();
    if (reward <= 0 || !label || !label->object().activeInHierarchy()) return;
    const int now = world().prefs().getInt(PrefsConstants::TOTAL_GEMS(), 0);
    // The reward is capped at the balance so the count does not start below 0: with 300 coins now
    // and a reward of 1000 it starts at 0, with 1500 at 500.
    const int before = now - std::min(reward, now);
    label->setText(std::to_string(before));
    CoinCounter* counter = label->object().get<CoinCounter>();
    if (!counter) counter = &label->object().add<CoinCounter>();
    // The last argument grows with the reward, 1000 / 200 = 5; below 200 the integer division
    // would give 0, so 1 is passed instead.
    counter->playCountingAnimation(before, now, reward < 200 ? 1 : reward / 200);
}

void GameCompleteButtonHandler::NextLevelBtnClicked() {
    SoundManager::ButtonClickSound();
    tl::PrefsStore& prefs = world().prefs();
    const int played = StoredChoice::index(prefs, PrefsConstants::SELECTED_LEVEL(), totalLevels);
    // Stops at the last level: with 10 levels, index 2 goes on to 3, while index 9 stays 9 and
    // that level is offered again.
    prefs.setInt(PrefsConstants::SELECTED_LEVEL(), std::clamp(played + 1, 0, totalLevels - 1));
    SceneTransition::to(world(), PrefsConstants::LEVEL_SELECTION_SCENE_NAME());
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
}

void GameCompleteButtonHandler::RestartBtnClicked() {
    SoundManager::ButtonClickSound();
    SceneTransition::to(world(), PrefsConstants::GAMEPLAY_SCENE_NAME());
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    world().audio().setMasterVolume(1);
}

void GameCompleteButtonHandler::BackToHomeBtnClicked() {
    SoundManager::ButtonClickSound();
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    world().audio().setMasterVolume(1);
}

}  // namespace AdsPackage
