#pragma once
#include "platform/physics/collider.h"

namespace tl {

// A capsule along one local axis. `height` runs from cap end to cap end; a height below twice
// the radius makes it a sphere.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1,
                    const Vec3& center = Vec3(0, 0, 0))
        : center(center), radius(radius), height(height), direction(direction) {}

    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z

    ColliderShape shape() const override;
};

}  // namespace tl
