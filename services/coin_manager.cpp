#include "services/coin_manager.h"

#include "platform/core/math.h"
#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace Quarnel {

CoinManager* CoinManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

tl::Event<int>& CoinManager::CoinsUpdated() {
    return tl::classState<Statics>().coinsUpdated;
}

void CoinManager::onCreate() {
    // One wallet for the whole run; the copy in a reloaded scene removes itself.
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

void CoinManager::onStart() {
    Reset();
}

void CoinManager::Reset() {
    _coins = world().prefs().getInt(TOTAL_GEMS, initialCoins);
}

// Others write "TotalGems" directly and then call this, so the next change starts from the
// stored balance instead of writing back a stale one.
void CoinManager::UpdateCoins() {
    Reset();
}

// The balance stops at the int limits rather than wrapping round to the other sign.
void CoinManager::AddCoins(int amount) {
    _coins = tl::saturatingAdd(_coins, amount);
    store();
    CoinsUpdated().raise(_coins);
}

// Callers check the balance first; the wallet itself lets it go below zero.
void CoinManager::RemoveCoins(int amount) {
    _coins = tl::saturatingSub(_coins, amount);
    store();
    CoinsUpdated().raise(_coins);
}

void CoinManager::store() {
    world().prefs().setInt(TOTAL_GEMS, _coins);
}

}  // namespace Quarnel
