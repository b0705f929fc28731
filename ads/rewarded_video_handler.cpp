#include "ads/rewarded_video_handler.h"

#include <memory>
#include <string>

#include "ads/ads_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shell/coin_manager.h"

namespace AdsPackage {

RewardedVideoHandler* RewardedVideoHandler::Instance() {
    return tl::classState<Statics>().instance.get();
}

void RewardedVideoHandler::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<RewardedVideoHandler>(*this);
}

void RewardedVideoHandler::AddCoinsOnVideoReward(int coinsCount) {
    // A negative amount set on a control would take coins for a watched video.
    if (coinsCount < 0) {
        tl::logWarning("Video reward of " + std::to_string(coinsCount) +
                       " coins refused: the amount must not be negative");
        return;
    }
    // The listener may run after this scene is gone: it holds only the amount and
    // looks the wallet up when the video has finished.
    AdsHandler::startRequest().add([coinsCount] {
        if (CoinManager* wallet = CoinManager::Instance())
            wallet->AddCoins(coinsCount);
        else
            tl::logError("Coin Manager Missing!!!");
    });
    showRewardedVideoAd();
}

void RewardedVideoHandler::removePreviousListeners() {
    AdsHandler::startRequest();
}

void RewardedVideoHandler::purchasePaintOnVideoReward(int /*colorIndex*/) {
    removePreviousListeners();
    showRewardedVideoAd();
}

void RewardedVideoHandler::showRewardedVideoAd() {
    AdsHandler::requestVideo();
}

}  // namespace AdsPackage
