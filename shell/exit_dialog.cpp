#include "shell/exit_dialog.h"

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/game_back_handler.h"
#include "shell/game_settings.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void ExitDialog::ExitNoPressed() {
    // A dialog opened by the back key hands the time scale back to its handler, which knows
    // what ran before (a paused level stays paused); any other one simply resumes.
    const tl::Object* parent = object().parent();
    if (GameBackHandler* handler = parent ? parent->get<GameBackHandler>() : nullptr)
        handler->dialogClosing();
    else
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
