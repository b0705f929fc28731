#include "shell/main_menu_button_handler.h"

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void MainMenuButtonHandler::startLevelSelection() {
    SceneTransition::to(world(), PrefsConstants::LEVEL_SELECTION_SCENE_NAME());
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::startGarage() {
    SceneTransition::to(world(), PrefsConstants::GARAGE_SCENE_NAME());
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::startRunner() {
    SoundManager::ButtonClickSound();
    world().loadScene(runnerSceneName);
}

void MainMenuButtonHandler::moreAppsButtonPressed() {
    world().app().openLink(moreAppsLink);
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::privacyPolicyButtonPressed() {
    world().app().openLink(privacyPolicyLink);
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::rateUsButtonPressed() {
    SoundManager::ButtonClickSound();
    world().app().openLink("market://details?id=" + world().app().identifier());
}

void MainMenuButtonHandler::toggleUiAnimation() {
    SoundManager::ButtonClickSound();
    GameSettings::Instance().SetIsShowUiAnimation(!GameSettings::getIsShowUiAnimation());
}

}  // namespace AdsPackage
