/*
 * Keeps a running score of wins minus losses in the preferences, so it survives scene changes. A
 * win that lifts it to 2 spawns a copy of the prompt template and sets the score back to 0, even
 * when no template is set.
 */
#include "shell/rate_us_dialog.h"

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

RateUsDialog* RateUsDialog::Instance() {
    return tl::classState<Statics>().instance.get();
}

void RateUsDialog::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<RateUsDialog>(*this);
}

void RateUsDialog::addRateUsCount() {
    tl::PrefsStore& prefs = world().prefs();
    const int count = prefs.getInt(PrefsConstants::RATE_US_DIALOG_COUNT(), 0) + 1;
    prefs.setInt(PrefsConstants::RATE_US_DIALOG_COUNT(), count);
    tl::logDebug("Add Rate Us Count");
    // Losses have no lower limit: from -2 it takes wins to -1, 0 and 1 before the fourth reaches
    // 2.
    if (count < 2) return;
    if (tl::Object* prompt = rateUsDialogTemplate.get())
        rateUsDialog = tl::Ref<tl::Object>(world().spawn(*prompt));
    else
        tl::logError("Rate Us Dialog Missing!!!");
    prefs.setInt(PrefsConstants::RATE_US_DIALOG_COUNT(), 0);
}

void RateUsDialog::subtractRateUsCount() {
    tl::PrefsStore& prefs = world().prefs();
    prefs.setInt(PrefsConstants::RATE_US_DIALOG_COUNT(),
                 prefs.getInt(PrefsConstants::RATE_US_DIALOG_COUNT(), 0) - 1);
    tl::logDebug("Subtract Rate Us Count");
}

}  // namespace AdsPackage
