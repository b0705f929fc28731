/*
 * Packs the capsule's fields unchecked; a bad axis or size is replaced when the geometry is
 * solved.
 */
#include "platform/physics/capsule_collider.h"

namespace tl {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace tl
