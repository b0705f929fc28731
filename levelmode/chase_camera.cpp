#include "levelmode/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace {

using tl::Vec3;

// Nearest the camera comes to the point it looks at, however close a wall is.
constexpr float kNearest = 0.3f;

// The share of the way to go this frame at `rate` per second.
float ease(float rate, float dt) {
    return 1 - std::exp(-std::max(rate, 0.0f) * dt);
}

}  // namespace

Vec3 ChaseCamera::flatForward(const tl::Object& t) {
    Vec3 f = t.forward();
    f.y = 0;
    const float length = glm::length(f);
    if (length > 0.1f) heading_ = f / length;
    return heading_;
}

void ChaseCamera::onStart() {
    snap();
}

void ChaseCamera::snap() {
    const tl::Object* t = target.get();
    if (!t) return;
    const Vec3 f = flatForward(*t);
    offset_ = -f * distance + Vec3(0, height, 0);
    lookOffset_ = f * lookAhead + Vec3(0, lookHeight, 0);
    anchorHeight_ = t->position().y;
    reach_ = glm::length(offset_ - lookOffset_);
    placed_ = true;
    place(*t);
}

void ChaseCamera::onFrame() {
    const tl::Object* t = target.get();
    if (!t || !t->activeInHierarchy()) return;
    if (!placed_) {
        snap();
        return;
    }
    const float dt = world().clock().deltaTime();
    const Vec3 f = flatForward(*t);
    offset_ += (-f * distance + Vec3(0, height, 0) - offset_) * ease(followResponse, dt);
    lookOffset_ += (f * lookAhead + Vec3(0, lookHeight, 0) - lookOffset_) * ease(lookResponse, dt);
    anchorHeight_ += (t->position().y - anchorHeight_) * ease(riseResponse, dt);
    place(*t);
}

void ChaseCamera::place(const tl::Object& t) {
    const Vec3 anchor(t.position().x, anchorHeight_, t.position().z);
    const Vec3 look = anchor + lookOffset_;
    Vec3 away = offset_ - lookOffset_;
    const float wanted = glm::length(away);
    if (!(wanted > 1e-4f)) return;
    away /= wanted;

    // A wall in the way pulls the camera in at once; a clear way lets it ease back out.
    const float dt = world().clock().deltaTime();
    float allowed = wanted;
    if (auto wall = world().physics().raycastStatic(look, away, wanted + wallMargin))
        allowed = std::max(wall->distance - wallMargin, kNearest);
    if (allowed < reach_)
        reach_ = allowed;
    else
        reach_ += (allowed - reach_) * ease(pullOutResponse, dt);
    reach_ = std::min(reach_, wanted);

    const Vec3 at = look + away * reach_;
    object().setPositionAndRotation(at, tl::quatLookRotation(look - at));
}
