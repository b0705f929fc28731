#include "shell/exit_dialog.h"

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/game_settings.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void ExitDialog::ExitNoPressed() {
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    world().destroy(object());
    SoundManager::ButtonClickSound();
}

void ExitDialog::quitApplication() {
    tl::logDebug("Quitting Application");
    world().prefs().save();
    world().app().quit();
}

}  // namespace AdsPackage
