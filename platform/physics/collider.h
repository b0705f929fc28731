#pragma once
// Base of the collision shapes. A collider on an object with a Body, or under one, moves with
// that body; any other collider is static. Static colliders only meet colliders of bodies.
// The physics world reads a collider's shape and isTrigger when the collider joins it and
// whenever its object moves (the World reports moves; nothing is polled), so set them
// before the first physics step or ray cast, or move the object after a change.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

class Body;

// A collider's shape in the space of its object, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere and capsule
    float height = 2;     // capsule, from cap end to cap end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
  public:
    // Triggers report overlaps and never push anything.
    bool isTrigger = false;

    // The nearest enabled Body on this object or an ancestor; nullptr for a static collider.
    Body* attachedBody() const;
    virtual ColliderShape shape() const = 0;

  protected:
    Collider() = default;
    Collider(const Collider&) = default;
    void onEnable() final;
    void onDisable() final;
};

}  // namespace tl
