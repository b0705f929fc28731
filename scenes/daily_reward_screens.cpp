/*
 * Builds the daily-reward button and the popup that presents the reward, and hands both to the
 * UIManager. The button and the reward amount each pair a state machine, which holds state names
 * and timings, with a pose function that turns the current state and its normalized time into a
 * scale. The popup's pieces go to a RewardUIController on the popup itself, which is left inactive
 * once wired. Triggers and states are matched by plain strings, so code that fires them must spell
 * them the same way.
 */
#include "scenes/daily_reward_screens.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "frontend/daily_reward_controller.h"
#include "frontend/reward_ui_controller.h"
#include "frontend/ui_manager.h"
#include "frontend/ui_spin.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

using tl::Vec2;
using namespace scenes::ui;

constexpr float kPi = std::numbers::pi_v<float>;

// The button breathes while a reward waits and stands still while it counts down.
std::shared_ptr<const tl::AnimatorController> rewardButtonController() {
    // A function-local static, so the controller is built on the first call and shared by later
    // ones; it is const because a change would reach every animator using it.
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>("Daily Reward Button");
        c->addTrigger("activate");
        c->addTrigger("deactivate");
        c->addState("Waiting", 1.0f, true);
        c->addState("Active", 1.2f, true);
        c->addTransition("Waiting", "Active", {tl::AnimatorCondition::triggered("activate")});
        c->addTransition("Active", "Waiting", {tl::AnimatorCondition::triggered("deactivate")});
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

void rewardButtonPose(tl::Animator& animator, tl::Object& button) {
    float s = 1;
    // One loop of Active is one full sine wave: scale 1.06 at a normalized time of 0.25, 1 at 0.5
    // and 0.94 at 0.75. Both ends give 1, so the loop has no jump.
    if (animator.currentStateName() == "Active")
        s = 1 + 0.06f * std::sin(2 * kPi * animator.normalizedTime());
    button.setLocalScale({s, s, 1});
}

// The amount pops when the coins land.
std::shared_ptr<const tl::AnimatorController> rewardAmountController() {
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>("Reward Amount");
        c->addTrigger("Reward");
        c->addState("Idle", 1.0f, true);
        c->addState("Reward", 0.4f, false);
        c->addAnyStateTransition("Reward", {tl::AnimatorCondition::triggered("Reward")});
        // This transition has no condition: the exit time alone leads back to Idle, once the 0.4
        // seconds of Reward have played through.
        tl::AnimatorTransition& back = c->addTransition("Reward", "Idle");
        back.hasExitTime = true;
        back.exitTime = 1;
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

void rewardAmountPose(tl::Animator& animator, tl::Object& amount) {
    float s = 1;
    // Half a sine wave: 1 at the start, 1.35 halfway, 1 at the end. The min holds the time at 1;
    // without it a time of 1.5 would shrink the amount to 0.65.
    if (animator.currentStateName() == "Reward")
        s = 1 + 0.35f * std::sin(kPi * std::min(animator.normalizedTime(), 1.0f));
    amount.setLocalScale({s, s, 1});
}

// A red box with a gold ribbon and bow.
tl::Object& giftBox(tl::World& world, tl::Object& parent) {
    tl::Object& box = element(world, parent, "Gift Box", {260, 220}, {0, 20});
    panel(element(world, box, "Gift Body", {240, 170}, {0, -25}), kRed).setRaycastTarget(false);
    panel(element(world, box, "Gift Lid", {270, 60}, {0, 70}), {0.93f, 0.36f, 0.30f, 1})
        .setRaycastTarget(false);
    panel(element(world, box, "Gift Ribbon", {40, 230}, {0, 0}), kGold).setRaycastTarget(false);
    panel(element(world, box, "Gift Bow Left", {70, 40}, {-40, 118}), kGold)
        .setRaycastTarget(false);
    panel(element(world, box, "Gift Bow Right", {70, 40}, {40, 118}), kGold)
        .setRaycastTarget(false);
    return box;
}

// Rays about the centre that turn slowly.
tl::Object& sunburst(tl::World& world, tl::Object& parent) {
    tl::Object& rays = element(world, parent, "Sunburst", {10, 10}, {0, 20});
    // Eight bars 22.5 degrees apart cover half a turn, from 0 to 157.5. A bar that crosses the
    // centre shows on both sides of it, which fills the other half.
    for (int i = 0; i < 8; ++i) {
        tl::Object& ray = element(world, rays, "Ray", {560, 40});
        ray.setLocalEulerAngles({0, 0, float(i) * 22.5f});
        panel(ray, {1.0f, 0.85f, 0.35f, 0.28f}).setRaycastTarget(false);
    }
    rays.add<UiSpin>().degreesPerSecond = 25;
    return rays;
}

}  // namespace

void buildDailyRewardScreens(tl::World& world, tl::Object& root, UIManager& ui) {
    world.create("Daily Reward").add<Quarnel::DailyRewardController>();

    // The call is qualified because the local variable is named button too and is already in scope
    // in its own initializer; the plain name would mean the variable.
    tl::Button& button = scenes::ui::button(world, root, "DailyRewardButton", "", {360, 150},
                                            {230, 0}, kOrange, 36, {0, 0.5f});
    button.onClick().add(ui, &UIManager::ButtonClickSound);
    button.onClick().add(ui, &UIManager::GrabDailyReward);
    ui.dailyRewardBtnText = tl::Ref<tl::Text>(button.object().getInChildren<tl::Text>());
    tl::Animator& breathe = button.object().add<tl::Animator>(rewardButtonController());
    breathe.pose = rewardButtonPose;
    breathe.useRealTime = true;
    ui.dailyRewardBtn = tl::Ref<tl::Object>(button.object());

    tl::Object& popup = fill(world, root, "Reward Popup");
    tl::Object& box = dialog(world, popup, {900, 760}, "DAILY REWARD");
    auto& controller = popup.add<Quarnel::RewardUIController>();
    // The sunburst is built before the gift box so that it lies behind it.
    controller.sunburst = tl::Ref<tl::Object>(sunburst(world, box));
    controller.animatedGiftBox = tl::Ref<tl::Object>(giftBox(world, box));
    // Amount and gift box share the centre {0, 20}; the controller gets a separate reference to
    // each, so they can be switched independently.
    tl::Object& amount = element(world, box, "Reward Amount", {600, 200}, {0, 20});
    tl::Object& amountValue = element(world, amount, "Reward Value", {600, 160}, {0, 20});
    controller.rewardText = tl::Ref<tl::Text>(shadowedText(world, amountValue, "0", 150, kGold));
    tl::Object& amountCaption = element(world, amount, "Reward Caption", {600, 60}, {0, -85});
    text(world, amountCaption, "coins", 44);
    tl::Animator& pop = amount.add<tl::Animator>(rewardAmountController());
    pop.pose = rewardAmountPose;
    controller.reward = tl::Ref<tl::Object>(amount);
    tl::Object& congrats = element(world, box, "Congratulations", {800, 90}, {0, -190});
    shadowedText(world, congrats, "CONGRATULATIONS!", 60, kGreen);
    controller.congratsText = tl::Ref<tl::Object>(congrats);
    scenes::ui::button(world, box, "RewardCloseButton", "Collect", {360, 100}, {0, -300}, kGreen,
                       46)
        .onClick()
        .add(ui, &UIManager::HideRewardUI);
    ui.rewardUI = tl::Ref<tl::Object>(popup);
    popup.setActive(false);
}

}  // namespace scenes
