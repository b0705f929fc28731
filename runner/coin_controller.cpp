#include "runner/coin_controller.h"

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "services/coin_manager.h"

namespace {

constexpr float kBounceHeight = 0.5f;
constexpr float kBounceHalfCycle = 0.5f;  // seconds up, and as long down
constexpr float kSpinPerFrame = 2;        // degrees, per frame rather than per second
constexpr float kFlyHeight = 10;
constexpr float kFlyTime = 0.5f;

}  // namespace

void CoinController::onStart() {
    restLocal_ = object().localPosition();
    // A pickup spawned this frame may already have been seen; one further ahead starts when
    // it first comes into view.
    if (inSight()) animate();
}

// Out of sight the routines are stopped, not held by a flag: a pickup nobody sees costs
// nothing per frame. Once collected (GoUp) it flies and spins whatever the cameras see.
void CoinController::onBecameVisible() {
    if (started() && !stop) animate();
}

void CoinController::onBecameInvisible() {
    if (!started() || stop) return;
    stopRoutine(bounceRoutine_);
    stopRoutine(rotateRoutine_);
}

bool CoinController::animating() const {
    return isRoutineRunning(bounceRoutine_) || isRoutineRunning(rotateRoutine_);
}

void CoinController::animate() {
    if (!object().activeInHierarchy()) return;
    if (bounce && !stop && !isRoutineRunning(bounceRoutine_))
        bounceRoutine_ = startRoutine(Bounce(), "Bounce");
    if (rotate && !isRoutineRunning(rotateRoutine_))
        rotateRoutine_ = startRoutine(Rotate(), "Rotate");
}

// Without a renderer of its own nothing reports the pickup's visibility: it always animates.
bool CoinController::inSight() const {
    const tl::Renderer* renderer = get<tl::Renderer>();
    return !renderer || renderer->isVisible();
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

float CoinController::bobOffset() const {
    const float t = bobElapsed_ / kBounceHalfCycle;
    return bobRising_ ? tl::lerp(0.0f, kBounceHeight, t) : tl::lerp(kBounceHeight, 0.0f, t);
}

// Half a second up, half a second down, again and again. The place in the cycle lives in the
// component, so a bob stopped out of sight and started again goes on where it stood; its
// first step also puts the coin back over its resting place if the line turned meanwhile.
tl::Routine CoinController::Bounce() {
    while (true) {
        if (bobElapsed_ >= kBounceHalfCycle) {
            bobElapsed_ = 0;
            bobRising_ = !bobRising_;
        }
        if (stop) co_return;
        bobElapsed_ += world().clock().deltaTime();
        setBobHeight(bobOffset());
        co_await tl::nextFrame();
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
    // A pickup collected out of sight spins on its way up as one in view does.
    if (started() && rotate && !isRoutineRunning(rotateRoutine_) && object().activeInHierarchy())
        rotateRoutine_ = startRoutine(Rotate(), "Rotate");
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
