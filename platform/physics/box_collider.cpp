/*
 * Packs the box's fields into the shape description that the physics world reads.
 */
#include "platform/physics/box_collider.h"

namespace tl {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

}  // namespace tl
