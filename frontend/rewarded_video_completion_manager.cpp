/*
 * Requests a video and, once its listener runs, adds the promised coins to the stored balance. The
 * store is written first, then the live wallet and the labels are brought up to date, so the
 * payout also works without a wallet.
 */
#include "frontend/rewarded_video_completion_manager.h"

#include <memory>
#include <string>

#include "ads/ads_handler.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"

void RewardedVideoCompletionManager::showRewardedVideoAd(int coins) {
    // The listener may run after this scene is gone; it pays only while the manager lives.
    const tl::Ref<RewardedVideoCompletionManager> self(*this);
    AdsPackage::AdsHandler::startRequest().add([self] {
        if (RewardedVideoCompletionManager* manager = self.get()) manager->addCoins();
    });
    // addCoins reads this field when the listener runs, so it must be set before the video is
    // requested.
    coinsToGift = coins;
    AdsPackage::AdsHandler::requestVideo();
}

void RewardedVideoCompletionManager::addCoins() {
    tl::logDebug("coins Added" + std::to_string(coinsToGift));
    tl::PrefsStore& prefs = world().prefs();
    // Saturating, so a balance near the int limit stops there instead of wrapping negative.
    const int total =
        tl::saturatingAdd(prefs.getInt(Quarnel::CoinManager::TOTAL_GEMS, 0), coinsToGift);
    prefs.setInt(Quarnel::CoinManager::TOTAL_GEMS, total);
    if (Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance()) wallet->UpdateCoins();
    for (const auto& label : coinsText)
        if (tl::Text* text = label.get()) text->setText(std::to_string(total));
}
