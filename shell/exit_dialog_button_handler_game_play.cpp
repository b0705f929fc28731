/*
 * Confirming sets the resumed time scale, whatever ran before the dialog, then requests the main
 * menu and plays the click.
 */
#include "shell/exit_dialog_button_handler_game_play.h"

#include "platform/core/world.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void ExitDialogButtonHandlerGamePlay::ExitYesPressed() {
    // Without this the paused scale could carry over into the menu.
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    SoundManager::ButtonClickSound();
}

}  // namespace AdsPackage
