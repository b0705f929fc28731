#pragma once
// A rigid body. The colliders on its object and below it move with it. A kinematic body follows
// its object; any other body is simulated (gravity, pushes) and writes its placement back.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

class Body : public ComponentOf<Body> {
  public:
    bool kinematic = false;
    bool useGravity = true;
    float mass = 1;  // simulated bodies only; 0 or less is refused (1 is used)

    // A simulated body's velocity; a kinematic one reports how fast its object moved over the
    // last physics step and ignores setVelocity.
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    Vec3 velocity_{0, 0, 0};  // kept while the body is not in the physics world
};

}  // namespace tl
