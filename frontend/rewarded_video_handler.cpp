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

}  // namespace

void RewardedVideoHandler::ReviveGameOnVideoReward() {
    AdsPackage::AdsHandler::startRequest().add(tl::classState<ReviveListener>().fn);
    AdsPackage::AdsHandler::requestVideo();
}

void RewardedVideoHandler::AddCoinsOnVideoReward(int coinsCount) {
    tl::Event<>& event = AdsPackage::AdsHandler::startRequest();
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
    AdsPackage::AdsHandler::requestVideo();
}
