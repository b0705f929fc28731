#include "ads/ads_handler.h"

#include <memory>

#include "ads/video_ads_custom.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace AdsPackage {

AdsHandler* AdsHandler::Instance() {
    return tl::classState<Statics>().instance.get();
}

std::unique_ptr<tl::Event<>>& AdsHandler::rewardedVideoCompletionEvent() {
    return tl::classState<Statics>().rewardedVideoCompletionEvent;
}

tl::Event<>& AdsHandler::startRequest() {
    std::unique_ptr<tl::Event<>>& event = rewardedVideoCompletionEvent();
    if (!event) event = std::make_unique<tl::Event<>>();
    event->clear();
    return *event;
}

void AdsHandler::requestVideo() {
    if (AdsHandler* ads = Instance())
        ads->showRewardedVideoAd();
    else
        tl::logError("Ads Handler Missing!!!");
}

void AdsHandler::showRewardedVideoAd() {
    VideoAdsCustom::showSdkRewardedVideoAd();
}

// A handler of an unloaded scene reads as empty here, so each new scene's
// handler takes over; a second one in the same scene only complains.
void AdsHandler::onCreate() {
    tl::Ref<AdsHandler>& instance = tl::classState<Statics>().instance;
    if (instance) {
        tl::logError("Already Instance defined");
        return;
    }
    instance = tl::Ref<AdsHandler>(*this);
}

}  // namespace AdsPackage
