#include "shell/rate_dialog_button_handler.h"

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

void RateDialogButtonHandler::rateUsButtonClicked() {
    SoundManager::ButtonClickSound();
    // Once rated, the prompt waits for four more won than lost levels.
    world().prefs().setInt(PrefsConstants::RATE_US_DIALOG_COUNT(), -2);
    world().app().openLink("market://details?id=" + world().app().identifier());
}

void RateDialogButtonHandler::notNowButtonClicked() {
    SoundManager::ButtonClickSound();
    world().destroy(object());
}

}  // namespace AdsPackage
