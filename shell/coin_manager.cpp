/*
 * Changes the stored coin balance and carries the result to whatever displays it. AddCoins and
 * RemoveCoins follow one order: read the old balance, store the new one, have the runner's wallet
 * reread it, raise the event, then update the labels. Additions can count up through a CoinCounter
 * on the label's object, while removals show at once with a floating text.
 */
#include "shell/coin_manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/animate_text.h"
#include "shell/coin_counter.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

void show(const std::vector<tl::Ref<tl::Text>>& labels, int value) {
    for (const auto& label : labels)
        if (tl::Text* text = label.get()) text->setText(std::to_string(value));
}

// The runner's wallet caches the balance; after every write here it must read it again.
void storeBalance(tl::World& world, int coins) {
    world.prefs().setInt(PrefsConstants::TOTAL_GEMS(), coins);
    if (Quarnel::CoinManager* runnerWallet = Quarnel::CoinManager::Instance())
        runnerWallet->UpdateCoins();
}

}  // namespace

// OnCoinsUpgrade is left out on purpose and starts empty in the copy; a new member that copies
// should keep must be added to this list.
CoinManager::CoinManager(const CoinManager& other)
    : tl::ComponentOf<CoinManager>(other),
      coinsTextArray(other.coinsTextArray),
      coinsTextWithCountingAnim(other.coinsTextWithCountingAnim),
      animatedText(other.animatedText) {}

CoinManager* CoinManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void CoinManager::onCreate() {
    // The newest manager created takes over as the instance.
    tl::classState<Statics>().instance = tl::Ref<CoinManager>(*this);
}

void CoinManager::onStart() {
    const int total = getTotalCoins();
    show(coinsTextArray, total);
    show(coinsTextWithCountingAnim, total);
}

int CoinManager::getTotalCoins() const {
    return world().prefs().getInt(PrefsConstants::TOTAL_GEMS(), 0);
}

void CoinManager::AddCoins(int coins) {
    const int old = getTotalCoins();
    const int now = tl::saturatingAdd(old, coins);
    // The sum is repeated in 64 bits to detect saturation: with 10 coins below the int maximum,
    // adding 50 stores the maximum, the two results differ and the warning is logged.
    if (static_cast<long long>(old) + coins != now)
        tl::logWarning("CoinManager: the balance stops at " + std::to_string(now));
    // Stored before the event is raised, so a listener that calls getTotalCoins gets the new
    // balance while its argument is the old one.
    storeBalance(world(), now);
    OnCoinsUpgrade.raise(old);
    show(coinsTextArray, now);

    // Big gifts count up in about 200 frames, small ones a coin per frame.
    const int increment = coins < 200 ? 1 : coins / 200;
    for (const auto& label : coinsTextWithCountingAnim) {
        tl::Text* text = label.get();
        if (!text) continue;
        // The final value goes in first, so a label that is hidden now is right when it appears;
        // for an active one the counter overwrites it from the old balance upwards.
        text->setText(std::to_string(now));
        if (!text->object().activeInHierarchy()) {
            tl::logDebug("Not Active in hierarchy");
            continue;
        }
        CoinCounter* counter = text->object().get<CoinCounter>();
        if (!counter) counter = &text->object().add<CoinCounter>();
        // Adding 1000 to 300 counts from 300 to 1300 in steps of 5, which takes 200 frames.
        counter->playCountingAnimation(old, now, increment);
    }
}

void CoinManager::RemoveCoins(int coins) {
    if (coins < 0) {
        tl::logWarning("CoinManager: cannot remove " + std::to_string(coins) + " coins");
        return;
    }
    const int old = getTotalCoins();
    // A balance that is too small leaves everything untouched, with no event and no log; hasCoins
    // lets a caller ask beforehand.
    if (old < coins) return;
    const int now = tl::saturatingSub(old, coins);
    storeBalance(world(), now);
    OnCoinsUpgrade.raise(old);
    show(coinsTextArray, now);
    show(coinsTextWithCountingAnim, now);
    if (AnimateText* floating = animatedText.get())
        floating->showAnimatedText(std::string("-").append(std::to_string(coins)));
}

bool CoinManager::hasCoins(int coins, bool playSound) {
    const int total = getTotalCoins();
    tl::logDebug("total Coins are : " + std::to_string(total));
    // An exact match is enough: 500 coins cover a price of 500.
    if (total >= coins) return true;
    if (playSound) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayClip(GameSettings::getUnSuccessfulEventSound());
    }
    return false;
}

}  // namespace AdsPackage
