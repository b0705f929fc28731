#include "ads/video_ads_custom.h"

#include "ads/ads_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shell/ads_settings.h"
#include "shell/game_settings.h"

namespace AdsPackage {

namespace {

tl::AdSdk& sdk() {
    return tl::World::current().ads();
}

}  // namespace

void VideoAdsCustom::onStart() {
    appId = AdsSettings::getVideoAdsAppId();
    sdk().initialize(appId, GameSettings::getIsTestBuild());
}

// Asked of the placement that is shown: the SDK keeps no default placement of
// its own.
bool VideoAdsCustom::isAdAvailable() {
    return sdk().isReady(kRewardedVideoPlacement);
}

void VideoAdsCustom::showSdkRewardedVideoAd() {
    if (!isAdAvailable()) {
        tl::logDebug("Ad not ready yet");
        return;
    }
    tl::logDebug("Show Rewarded video ad");
    sdk().show(kRewardedVideoPlacement, [](tl::AdResult result) { videoAdCallBack(result); });
}

void VideoAdsCustom::videoAdCallBack(tl::AdResult result) {
    switch (result) {
        case tl::AdResult::Failed:
            tl::logDebug("ad failed");
            break;
        case tl::AdResult::Skipped:
            tl::logDebug("ad skipped");
            break;
        case tl::AdResult::Finished:
            // Listeners that run may start the next request, which clears the event and
            // adds its own: the event object itself stays, so raising it here is safe.
            if (const auto& event = AdsHandler::rewardedVideoCompletionEvent()) {
                event->raise();
            } else {
                tl::logWarning("A video finished but no request is waiting for its reward");
            }
            tl::logDebug("Ad Finished");
            break;
    }
}

}  // namespace AdsPackage
