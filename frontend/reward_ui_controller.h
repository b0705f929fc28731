#pragma once
// The daily reward's popup: a gift box shakes and bursts, the amount counts up and is
// credited to the wallet, then a sunburst and congratulations. While that runs the popup
// ignores new rewards and closing.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace tl {
class Text;
}

namespace Quarnel {

class RewardUIController : public tl::ComponentOf<RewardUIController> {
  public:
    tl::Ref<tl::Object> animatedGiftBox;
    tl::Ref<tl::Object> congratsText;
    tl::Ref<tl::Object> sunburst;
    tl::Ref<tl::Object> reward;
    tl::Ref<tl::Text> rewardText;
    bool isRewarding = false;

    void Reward(int rewardValue);
    void Close();

  protected:
    void onDisable() override;

  private:
    tl::Routine CRPlayRewardAnim(int rewardValue);
};

}  // namespace Quarnel
