#include "shell/rate_dialog_button_handler.h"

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

void clickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->playButtonClickSound();
}

}  // namespace

void RateDialogButtonHandler::rateUsButtonClicked() {
    clickSound();
    // Once rated, the prompt waits for four more won than lost levels.
    world().prefs().setInt(PrefsConstants::RATE_US_DIALOG_COUNT(), -2);
    world().app().openLink("market://details?id=" + world().app().identifier());
}

void RateDialogButtonHandler::notNowButtonClicked() {
    clickSound();
    world().destroy(object());
}

}  // namespace AdsPackage
