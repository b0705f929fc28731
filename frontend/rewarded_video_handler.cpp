#include "frontend/rewarded_video_handler.h"

#include <functional>
#include <memory>
#include <string>

#include "ads/ads_handler.h"
#include "frontend/revive_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "services/coin_manager.h"
#include "shell/animate_text.h"

namespace {

// Made once per app run and handed to every revive request.
struct ReviveListener {
    std::function<void()> fn = [] {
        if (ReviveHandler* handler = ReviveHandler::Instance()) handler->reviveThroughVideo();
    };
};

// Every request replaces the listeners of the one before it.
tl::Event<>& freshCompletionEvent() {
    auto& event = AdsPackage::AdsHandler::rewardedVideoCompletionEvent();
    if (!event) event = std::make_unique<tl::Event<>>();
    event->clear();
    return *event;
}

void showVideo() {
    if (AdsPackage::AdsHandler* ads = AdsPackage::AdsHandler::Instance())
        ads->showRewardedVideoAd();
    else
        tl::logError("Ads Handler Missing!!!");
}

}  // namespace

void RewardedVideoHandler::ReviveGameOnVideoReward() {
    freshCompletionEvent().add(tl::classState<ReviveListener>().fn);
    showVideo();
}

void RewardedVideoHandler::AddCoinsOnVideoReward(int coinsCount) {
    tl::Event<>& event = freshCompletionEvent();
    // The listeners outlive this scene; they look up what is live when the video ends.
    event.add([coinsCount] {
        if (Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance())
            wallet->AddCoins(coinsCount);
    });
    const tl::Ref<AdsPackage::AnimateText> text = animateText;
    event.add([text, coinsCount] {
        if (AdsPackage::AnimateText* floating = text.get())
            floating->showAnimatedText(std::string("+").append(std::to_string(coinsCount)));
    });
    showVideo();
}
