#pragma once
// A coin video whose payout goes straight into the stored balance, then refreshes the
// runner's wallet and the labels that show it.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

class RewardedVideoCompletionManager : public tl::ComponentOf<RewardedVideoCompletionManager> {
  public:
    int coinsToGift = 0;
    std::vector<tl::Ref<tl::Text>> coinsText;

    void showRewardedVideoAd(int coinsToGift);

  private:
    void addCoins();
};
