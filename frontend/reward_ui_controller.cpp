/*
 * Plays the gift popup as one timed routine, with isRewarding as the lock that Reward and Close
 * check. The routine first puts the popup's parts into their opening state, then runs shake,
 * burst, count-up, payment and celebration in that order, on game time. The lock is released at
 * the end of the routine or when the popup is disabled.
 */
#include "frontend/reward_ui_controller.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"

namespace Quarnel {

using tl::setActive;

void RewardUIController::Reward(int rewardValue) {
    if (isRewarding) return;
    startRoutine(CRPlayRewardAnim(rewardValue));
}

void RewardUIController::Close() {
    if (isRewarding) return;
    object().setActive(false);
}

// A popup hidden mid-sequence (its scene unloading) stops its routine; it must not stay
// marked as running for the next time it opens.
void RewardUIController::onDisable() {
    isRewarding = false;
}

tl::Routine RewardUIController::CRPlayRewardAnim(int rewardValue) {
    // These resets let the same popup play again after an earlier run left the box hidden and the
    // congratulations showing.
    isRewarding = true;
    setActive(congratsText, false);
    setActive(reward, false);
    setActive(sunburst, false);
    setActive(animatedGiftBox, true);
    tl::Random& random = world().random();

    const double shakeStart = world().clock().gameTime();
    while (world().clock().gameTime() - shakeStart < 2.0) {
        // The box is looked up again on each pass because it may be destroyed while the routine
        // waits.
        if (tl::Object* box = animatedGiftBox.get()) {
            box->setEulerAngles({0, 0, random.range(-10.0f, 10.0f)});
            const float x = random.range(0.9f, 1.3f);
            const float y = random.range(0.9f, 1.3f);
            const float z = random.range(0.9f, 1.3f);
            box->setLocalScale({x, y, z});
        }
        co_await tl::seconds(0.07f);
    }

    // The shake leaves the box at a random scale, so the burst grows from there to avoid a jump.
    const tl::Vec3 startScale = animatedGiftBox ? animatedGiftBox->localScale() : tl::Vec3{1, 1, 1};
    const double burstStart = world().clock().gameTime();
    while (world().clock().gameTime() - burstStart < 0.15) {
        // The loop ends at 0.15 s, so f stays below 0.75: from scale 1 the box grows to at most
        // about 15.25 before it is hidden.
        const float f = float(world().clock().gameTime() - burstStart) / 0.2f;
        if (tl::Object* box = animatedGiftBox.get())
            box->setLocalScale(startScale + (tl::Vec3{20, 20, 20} - startScale) * f);
        co_await tl::nextFrame();
    }

    setActive(animatedGiftBox, false);
    setActive(reward, true);

    SoundManager* sound = SoundManager::Instance();
    // The count only changes the label; 50 takes about 1.5 s, and a value below 1 skips the loop
    // and leaves the old text.
    for (int i = 1; i <= rewardValue; ++i) {
        if (tl::Text* text = rewardText.get()) text->setText(std::to_string(i));
        if (sound) sound->PlaySound(sound->tick, true, 1);
        co_await tl::seconds(0.03f);
    }

    // Paid once, as a whole, after the count has finished.
    if (CoinManager* wallet = CoinManager::Instance()) wallet->AddCoins(rewardValue);
    co_await tl::seconds(0.2f);

    if (sound) sound->PlaySound(sound->rewarded, true, 1);
    setActive(congratsText, true);
    setActive(sunburst, true);
    if (tl::Object* amount = reward.get())
        if (tl::Animator* animator = amount->get<tl::Animator>()) animator->setTrigger("Reward");
    co_await tl::seconds(3.0f);

    isRewarding = false;
}

}  // namespace Quarnel
