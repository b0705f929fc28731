#pragma once
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace tl {

struct RayHit {
    Ref<Collider> collider;
    Ref<Object> object;  // the collider's object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  // from the ray's origin, in world units
};

}  // namespace tl
