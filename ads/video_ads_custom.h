#pragma once
// The rewarded-video SDK behind the shell: initialised on the first frame with the app id
// of the ads settings (in test mode for test builds), and the one placement the game shows.
// Results come back from the SDK on the main thread; a finished video raises AdsHandler's
// completion event.
#include <string>

#include "platform/adsdk/ad_sdk.h"
#include "platform/core/component.h"

namespace AdsPackage {

class VideoAdsCustom : public tl::ComponentOf<VideoAdsCustom> {
  public:
    static constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

    std::string appId;  // read from the ads settings on the first frame

    static bool isAdAvailable();
    static void showSdkRewardedVideoAd();
    static void videoAdCallBack(tl::AdResult result);

  protected:
    void onStart() override;
};

}  // namespace AdsPackage
