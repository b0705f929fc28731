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

    void showRewardedVideoAd();

  protected:
    void onCreate() override;
};

}  // namespace AdsPackage
