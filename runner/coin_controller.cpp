#include "runner/coin_controller.h"

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "services/coin_manager.h"

namespace {

constexpr float kBounceHeight = 0.5f;
constexpr float kBounceHalfCycle = 0.5f;  // seconds up, and as long down
constexpr float kSpinPerFrame = 2;        // degrees, per frame rather than per second
constexpr float kFlyHeight = 10;
constexpr float kFlyTime = 0.5f;

}  // namespace

void CoinController::onStart() {
    if (bounce) startRoutine(Bounce(), "Bounce");
    if (rotate) startRoutine(Rotate(), "Rotate");
}

// The bob is a world height above the coin's resting place on its segment. The resting place
// turns with the line, so a coin that is bobbing while the line turns ends up on its new side
// of the trunk instead of drifting away from it.
void CoinController::setBobHeight(float offset) {
    const tl::Object* segment = object().parent();
    const tl::Vec3 rest = segment ? segment->transformPoint(restLocal_) : restLocal_;
    object().setPosition(rest + tl::Vec3(0, offset, 0));
}

// World height only: x and z stay where they are.
void CoinController::setWorldHeight(float y) {
    tl::Vec3 p = object().position();
    p.y = y;
    object().setPosition(p);
}

tl::Routine CoinController::Bounce() {
    restLocal_ = object().localPosition();
    while (true) {
        for (float elapsed = 0; elapsed < kBounceHalfCycle;) {
            if (stop) co_return;
            elapsed += world().clock().deltaTime();
            setBobHeight(tl::lerp(0.0f, kBounceHeight, elapsed / kBounceHalfCycle));
            co_await tl::nextFrame();
        }
        for (float elapsed = 0; elapsed < kBounceHalfCycle;) {
            if (stop) co_return;
            elapsed += world().clock().deltaTime();
            setBobHeight(tl::lerp(kBounceHeight, 0.0f, elapsed / kBounceHalfCycle));
            co_await tl::nextFrame();
        }
    }
}

tl::Routine CoinController::Rotate() {
    while (true) {
        object().rotate({0, 0, kSpinPerFrame});
        co_await tl::nextFrame();
    }
}

void CoinController::GoUp() {
    stop = true;
    startRoutine(Up(), "Up");
}

tl::Routine CoinController::Up() {
    const float base = object().position().y;
    const float top = base + kFlyHeight;
    for (float elapsed = 0; elapsed < kFlyTime;) {
        elapsed += world().clock().deltaTime();
        setWorldHeight(tl::lerp(base, top, elapsed / kFlyTime));
        co_await tl::nextFrame();
    }
    // Parked for later use; deactivating ends this routine once it returns.
    object().setActive(false);
    if (tl::Collider* collider = object().get<tl::Collider>()) collider->setEnabled(true);
    object().setPosition({0, 0, 0});
    if (Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance())
        object().setParent(&wallet->object());
    else
        tl::logError("Coin Manager Missing!!!");
}
