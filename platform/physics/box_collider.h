/*
 * A box-shaped collider, placed by a centre and size in its object's space.
 */
#pragma once
#include "platform/physics/collider.h"

namespace tl {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0, 0, 0))
        : center(center), size(size) {}

    Vec3 center{0, 0, 0};
    // Full edge lengths: 1 reaches 0.5 each way from `center`.
    Vec3 size{1, 1, 1};

    ColliderShape shape() const override;
};

}  // namespace tl
