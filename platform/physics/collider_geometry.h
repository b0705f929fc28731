#pragma once
// A collider's shape solved into world space: its object's placement and lossy scale applied.
// Used to build the simulation shapes and for exact ray casts.
#include <optional>

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace tl {

class Object;

class ColliderGeometry {
  public:
    // `badValue` is set when the shape held a negative or non-finite size (it is then clamped).
    static ColliderGeometry solve(const ColliderShape& shape, const Object& object, bool* badValue);

    ColliderShape::Kind kind() const { return kind_; }
    const Vec3& position() const { return position_; }
    const Quat& rotation() const { return rotation_; }
    const Vec3& halfExtents() const { return halfExtents_; }  // box
    float radius() const { return radius_; }                  // sphere, capsule
    float halfSegment() const { return halfSegment_; }        // capsule: centre to a cap's centre
    int axis() const { return axis_; }                        // capsule

    // The same shape placed in the space of a frame at (position, rotation), unscaled.
    ColliderGeometry relativeTo(const Vec3& position, const Quat& rotation) const;

    // The same shape and size (the placement may differ).
    bool sameSize(const ColliderGeometry& other) const;
    // Inside or on the surface.
    bool contains(const Vec3& point) const;
    // Distance along a unit direction to where the ray enters the shape, within maxDistance.
    // A ray that starts inside gets nothing.
    std::optional<float> intersectRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      Vec3* normal) const;

  private:
    Vec3 axisDirection() const;
    std::optional<float> rayBox(const Vec3& origin, const Vec3& direction, Vec3* normal) const;
    std::optional<float> raySphere(const Vec3& origin, const Vec3& direction, const Vec3& center,
                                   Vec3* normal) const;
    std::optional<float> rayCapsule(const Vec3& origin, const Vec3& direction, Vec3* normal) const;

    ColliderShape::Kind kind_ = ColliderShape::Kind::Box;
    Vec3 position_{0, 0, 0};
    Quat rotation_{1, 0, 0, 0};
    Vec3 halfExtents_{0.5f, 0.5f, 0.5f};
    float radius_ = 0.5f;
    float halfSegment_ = 0;
    int axis_ = 1;
};

}  // namespace tl
