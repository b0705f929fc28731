/*
 * Confirming plays the click, sets the paused time scale and hands over to the shared quit
 * routine, which saves preferences first.
 */
#include "shell/exit_dialog_button_handler_main_menu.h"

#include "platform/core/world.h"
#include "shell/game_settings.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void ExitDialogButtonHandlerMainMenu::ExitYesPressed() {
    SoundManager::ButtonClickSound();
    world().clock().setTimeScale(GameSettings::getPausedTimeScale());
    quitApplication();
}

}  // namespace AdsPackage
