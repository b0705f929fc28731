/*
 * Offers a one-time coin gift: onStart opens the dialog while the gift is unclaimed, and
 * ClaimWelcomeBonus pays it, closes the dialog and stores the claimed flag. Both go by that flag
 * in the preferences, so the offer stays closed in later runs.
 */
#include "shell/welcome_bonus.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/coin_manager.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

namespace {

bool claimed(tl::World& world) {
    return world.prefs().getInt(PrefsConstants::WELCOME_BONUS_CLAIMED, 0) == 1;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void WelcomeBonus::onStart() {
    if (!showWelcomeBonus || claimed(world())) return;
    tl::Object* dialog = welcomeBonusDialog.get();
    if (!dialog) {
        tl::logError("Welcome Bonus Dialog Missing!!!");
        return;
    }
    dialog->setActive(true);
    if (tl::Text* text = WelcomeBonusDialogText.get())
        text->setText(
            replaceAll(welcomeBonusWording, "[coins]", std::to_string(coinsGiftOnWelcome)));
}

void WelcomeBonus::ClaimWelcomeBonus() {
    // One gift per install, however often the button is reached.
    if (claimed(world())) {
        tl::logDebug("Welcome bonus already claimed");
        if (tl::Object* dialog = welcomeBonusDialog.get()) dialog->setActive(false);
        return;
    }
    if (CoinManager* wallet = CoinManager::Instance()) {
        wallet->AddCoins(coinsGiftOnWelcome);
    } else {
        // No shell wallet in this scene: the gift still reaches the balance.
        tl::PrefsStore& prefs = world().prefs();
        // The sum stops at the limit of int, so a huge balance does not wrap to a negative one.
        prefs.setInt(
            PrefsConstants::TOTAL_GEMS(),
            tl::saturatingAdd(prefs.getInt(PrefsConstants::TOTAL_GEMS(), 0), coinsGiftOnWelcome));
    }
    if (tl::Object* dialog = welcomeBonusDialog.get()) dialog->setActive(false);
    world().prefs().setInt(PrefsConstants::WELCOME_BONUS_CLAIMED, 1);
    // Told last, once the gift has been added and the flag stored.
    if (Quarnel::CoinManager* runnerWallet = Quarnel::CoinManager::Instance())
        runnerWallet->UpdateCoins();
}

}  // namespace AdsPackage
