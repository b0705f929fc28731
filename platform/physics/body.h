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
    // A simulated body's spin in radians per second about the world axes; a kinematic one
    // reads 0 and ignores setAngularVelocity.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& spin);
    // Pushes for the coming physics step only, in world space: a force in newtons through the
    // centre of mass (the object's origin) and a torque in newton metres. Pushes on a
    // kinematic body, or on one outside the physics world, are dropped.
    void addForce(const Vec3& force);
    void addTorque(const Vec3& torque);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    Vec3 velocity_{0, 0, 0};  // kept while the body is not in the physics world
    Vec3 spin_{0, 0, 0};
};

}  // namespace tl
