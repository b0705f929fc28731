#pragma once
// The physics world of one World: keeps the enabled colliders, bodies and wheeled vehicles,
// steps the simulation (Bullet, behind this interface) and delivers contact hooks.
//
// Contacts are worked out after each step. A pair counts only when at least one side belongs
// to a Body; two static colliders never meet. With a trigger on either side the pair reports
// trigger begin (the first step of the overlap), trigger stay (every later step of it) and
// trigger end (the first step without it). When a collider is destroyed, disabled or
// deactivated, the other side of each of its trigger pairs gets the end right away, with the
// leaving collider as `other`. Two solid colliders report collision begin when at least one
// of them belongs to a simulated (non-kinematic) body.
//
// Hooks go to every enabled component of the collider's object, and of its body's object
// when that is an ancestor. In one step, ends go first, then begins, then stays, each in a
// fixed order of pairs.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/ray_hit.h"

namespace tl {

class World;
class WheeledVehicle;

class PhysicsWorld {
  public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = -1;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: colliders follow their objects, bodies move, then contact hooks run.
    void step(float dt);

    // The nearest collider along the ray (triggers included). The direction need not be unit
    // length; a zero direction hits nothing. A collider that contains the origin is not hit.
    // Only objects whose layer bit is in layerMask count. Placements are brought up to date
    // first, so a ray sees objects moved since the last step.
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction,
                                  float maxDistance = kNoLimit, int layerMask = kAllLayers);
    // The nearest static solid collider along the ray: the scene's fixed geometry, without
    // triggers or anything that moves with a body (a line of sight for cameras and the like).
    // Like raycast, it allocates nothing once warm.
    std::optional<RayHit> raycastStatic(const Vec3& origin, const Vec3& direction,
                                        float maxDistance = kNoLimit, int layerMask = kAllLayers);
    // Every collider along the ray, nearest first.
    std::vector<RayHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                   float maxDistance = kNoLimit, int layerMask = kAllLayers);

    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    // Vehicles taking part in the simulation (their chassis is simulated).
    std::size_t vehicleCount() const;
    // Pairs touching or overlapping after the last step.
    std::size_t contactCount() const;
    std::uint64_t stepCount() const;

    // Inside a step of a background load, the gravity that scene's build sets: it takes
    // effect when the scene switches in.
    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);
    // The World's, at the end of a background load: what its build set goes live, or away.
    void commitStaged();
    void discardStaged();
    // The World's, when a watched object is destroyed: nothing may point at it afterwards.
    void objectDestroyed(const Object& object);

  private:
    friend class Collider;
    friend class Body;
    friend class WheeledVehicle;
    struct Impl;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Body& body);
    void removeBody(Body& body);
    std::optional<Vec3> velocityOf(const Body& body) const;
    void setVelocityOf(const Body& body, const Vec3& velocity);
    std::optional<Vec3> spinOf(const Body& body) const;
    void setSpinOf(const Body& body, const Vec3& spin);
    void push(const Body& body, const Vec3& force, const Vec3& torque);
    void addVehicle(WheeledVehicle& vehicle);
    void removeVehicle(WheeledVehicle& vehicle);
    void resetVehicle(WheeledVehicle& vehicle);

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::optional<Vec3> stagedGravity_;
};

}  // namespace tl
