#pragma once
// The shell's rewarded-video requests: coins paid into the shell wallet after a finished
// video, and a paint request that pays nothing. Each request clears the listeners of the
// one before it, so only the latest request is paid.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class RewardedVideoHandler : public tl::ComponentOf<RewardedVideoHandler> {
  public:
    struct Statics {
        tl::Ref<RewardedVideoHandler> instance;
    };
    // The last one created.
    static RewardedVideoHandler* Instance();

    void AddCoinsOnVideoReward(int coinsCount);
    void removePreviousListeners();
    // The colour is not used: the video pays nothing.
    void purchasePaintOnVideoReward(int colorIndex);

  protected:
    void onCreate() override;

  private:
    void showRewardedVideoAd();
};

}  // namespace AdsPackage
