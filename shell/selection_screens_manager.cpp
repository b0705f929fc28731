/*
 * Switches the selection scene's panels and leaves the scene, sharing FREE_MODE and SELECTED_LEVEL
 * with other scenes through the preferences. onStart resets both values and startFreeMode may then
 * raise the mode flag. The exits go through SceneTransition, so a value the next scene reads has
 * to be stored before that call.
 */
#include "shell/selection_screens_manager.h"

#include "platform/core/class_state.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

void clickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->playButtonClickSound();
}

}  // namespace

SelectionScreensManager* SelectionScreensManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void SelectionScreensManager::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<SelectionScreensManager>(*this);
}

void SelectionScreensManager::onStart() {
    // startGamePlay writes no mode itself and relies on this reset: after a free-mode run the flag
    // would still hold 1.
    world().prefs().setInt(PrefsConstants::SELECTED_LEVEL(), 0);
    world().prefs().setInt(PrefsConstants::FREE_MODE(), 0);
}

void SelectionScreensManager::startGamePlay() {
    clickSound();
    SceneTransition::to(world(), PrefsConstants::GAMEPLAY_SCENE_NAME());
}

void SelectionScreensManager::startFreeMode() {
    clickSound();
    // With the default limit of 5, a stored 4 opens the notice and leaves FREE_MODE at 0, while 5
    // goes on to the game. An absent count reads as 0.
    if (world().prefs().getInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(), 0) <
        levelToUnlockForFreeMode) {
        tl::setActive(noticeScreen, true);
        return;
    }
    world().prefs().setInt(PrefsConstants::FREE_MODE(), 1);
    SceneTransition::to(world(), PrefsConstants::GAMEPLAY_SCENE_NAME());
}

void SelectionScreensManager::backToMainMenu() {
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    clickSound();
}

void SelectionScreensManager::backToGarage() {
    SceneTransition::to(world(), PrefsConstants::GARAGE_SCENE_NAME());
    clickSound();
}

void SelectionScreensManager::showLevelSelectionPanel() {
    clickSound();
    tl::setActive(gameModePanel, false);
    tl::setActive(levelSelectionPanel, true);
}

void SelectionScreensManager::showGameModePanel() {
    clickSound();
    tl::setActive(gameModePanel, true);
    tl::setActive(levelSelectionPanel, false);
}

void SelectionScreensManager::NoticeOkButton() {
    clickSound();
    tl::setActive(noticeScreen, false);
}

}  // namespace AdsPackage
