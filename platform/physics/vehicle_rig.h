#pragma once
// The simulation side of one WheeledVehicle, kept by the physics world: a raycast vehicle on
// the chassis' rigid body. It is rebuilt when the chassis' rigid body or the wheels change, and
// taken out of the simulation while the chassis is kinematic or gone.
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/wheeled_vehicle.h"

class btDynamicsWorld;
class btRigidBody;
class btRaycastVehicle;

namespace tl {

// Answers the wheels' rays, exactly: the nearest solid surface between two points that is not
// part of the chassis. Triggers are never ground.
class WheelGround {
  public:
    struct Hit {
        Vec3 point{0, 0, 0};
        Vec3 normal{0, 1, 0};
        float fraction = 1;  // of the way from `from` to `to`
    };
    virtual bool castWheelRay(const Vec3& from, const Vec3& to, const btRigidBody* chassis,
                              Hit& hit) = 0;

  protected:
    ~WheelGround() = default;
};

class VehicleRig {
  public:
    VehicleRig(WheeledVehicle& vehicle, btDynamicsWorld& world, WheelGround& ground);
    ~VehicleRig();
    VehicleRig(const VehicleRig&) = delete;
    VehicleRig& operator=(const VehicleRig&) = delete;

    WheeledVehicle& vehicle() const { return vehicle_; }
    const btRigidBody* chassis() const { return chassis_; }

    // Follows the chassis' rigid body (nullptr when the body is kinematic or missing).
    void bind(btRigidBody* chassis, float gravity);
    void unbind();
    // Before a step: the component's engine, brake and steering go to the wheels.
    void applyInputs(float dt);
    // After a step: the wheel placements go back to the component.
    void readOutputs();
    // Springs at rest and no ground under any wheel, as if just put down.
    void resetSuspension();

  private:
    struct Raycaster;
    void build(btRigidBody& chassis, float gravity);
    // The wheel list with values the simulation can take; warns once about any it changed.
    std::vector<VehicleWheel> saneWheels();

    WheeledVehicle& vehicle_;
    btDynamicsWorld& world_;
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> rig_;
    btRigidBody* chassis_ = nullptr;
    std::vector<VehicleWheel> builtWheels_;  // as the component had them when built
    float builtGravity_ = 0;
    int drivenCount_ = 0;
    bool warned_ = false;
    bool warnedInput_ = false;
};

}  // namespace tl
