/*
 * Copies centre and radius into the shape unchanged; no scale is applied.
 */
#include "platform/physics/sphere_collider.h"

namespace tl {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

}  // namespace tl
