#pragma once
// What a collision-begin hook learns about the contact, from the receiving side's view.
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"

namespace tl {

struct Collision {
    Ref<Collider> collider;     // the other side's collider
    Ref<Object> object;         // the object of that collider
    Ref<Body> body;             // the other side's body; empty for a static collider
    Ref<Collider> ownCollider;  // the receiving side's collider
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};            // from the other side towards the receiver
    Vec3 relativeVelocity{0, 0, 0};  // the other side's velocity minus the receiver's, at impact
};

}  // namespace tl
