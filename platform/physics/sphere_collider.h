#pragma once
#include "platform/physics/collider.h"

namespace tl {

// Under a non-uniform scale the radius follows the largest axis.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = Vec3(0, 0, 0))
        : center(center), radius(radius) {}

    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    ColliderShape shape() const override;
};

}  // namespace tl
