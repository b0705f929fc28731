#pragma once
// The entry point for rewarded videos. Requesters clear the class-wide completion event,
// add their payout listener and call showRewardedVideoAd(); a video watched to the end
// raises the event on the main thread.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class AdsHandler : public tl::ComponentOf<AdsHandler> {
  public:
    struct Statics {
        tl::Ref<AdsHandler> instance;
        // Empty until the first requester creates it; it then lives for the app run.
        std::unique_ptr<tl::Event<>> rewardedVideoCompletionEvent;
    };
    static AdsHandler* Instance();
    static std::unique_ptr<tl::Event<>>& rewardedVideoCompletionEvent();
    // The first steps of every request: the completion event, made if there is none yet,
    // with the listeners of the request before removed. The requester adds its own.
    static tl::Event<>& startRequest();
    // The last step: show the video through the live handler ("Ads Handler Missing!!!"
    // when the scene has none).
    static void requestVideo();

    void showRewardedVideoAd();

  protected:
    void onCreate() override;
};

}  // namespace AdsPackage
