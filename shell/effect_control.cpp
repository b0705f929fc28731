#include "shell/effect_control.h"

#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace AdsPackage::Utilities {

namespace {

// Below this the game counts as paused (the shell pauses at 0.01, the runner at 0).
constexpr float kPausedBelow = 0.5f;
constexpr float kPausedStep = 0.02f;

bool paused() {
    return tl::World::current().clock().timeScale() < kPausedBelow;
}

}  // namespace

float EffectControl::getElapsedTime() {
    return paused() ? kPausedStep : tl::World::current().clock().deltaTime();
}

tl::Routine EffectControl::MoveAnchor(tl::Ref<tl::UiRect> rect, tl::Vec3 to, float duration) {
    const tl::UiRect* start = rect.get();
    if (!start) co_return;
    const tl::Vec3 from(start->anchoredPosition(), 0);
    float elapsed = 0;
    while (elapsed <= duration) {
        const bool realTimeSteps = paused();
        elapsed += getElapsedTime();
        // The last step is clamped to 1, so the slide ends exactly at `to`.
        const float t = duration > 0 ? tl::clamp01(elapsed / duration) : 1.0f;
        tl::UiRect* target = rect.get();
        if (!target) co_return;
        const tl::Vec3 at = glm::mix(from, to, t);
        target->setAnchoredPosition({at.x, at.y});
        if (realTimeSteps)
            co_await tl::realSeconds(kPausedStep);
        else
            co_await tl::nextFrame();
    }
}

tl::Routine EffectControl::MoveAnchor(tl::UiRect& rect, tl::Vec3 to, float duration) {
    return MoveAnchor(tl::Ref<tl::UiRect>(rect), to, duration);
}

}  // namespace AdsPackage::Utilities
