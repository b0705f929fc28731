#pragma once
// The runner's requester of rewarded videos: a finished video revives the animal, or pays
// coins into the runner's wallet with a floating "+" amount.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {
class AnimateText;
}

class RewardedVideoHandler : public tl::ComponentOf<RewardedVideoHandler> {
  public:
    tl::Ref<AdsPackage::AnimateText> animateText;

    void ReviveGameOnVideoReward();
    void AddCoinsOnVideoReward(int coinsCount);
};
