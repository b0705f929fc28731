/*
 * Plays the click, then takes the way out that exitDialogScene selects: back to the main menu or
 * out of the app.
 */
#include "shell/exit_dialog_button_handler.h"

#include "platform/core/world.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void ExitDialogButtonHandler::ExitYesPressed() {
    SoundManager::ButtonClickSound();
    switch (exitDialogScene) {
        case ExitDialogScene::OtherScene:
            // GameBackHandler slows the clock when it opens a dialog, so normal speed is restored
            // before the main menu is entered.
            world().clock().setTimeScale(GameSettings::getResumedTimeScale());
            SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
            break;
        case ExitDialogScene::MainMenu:
            quitApplication();
            break;
    }
}

}  // namespace AdsPackage
