#pragma once
// A vehicle on wheels made of rays. The simulated Body on the same object is the chassis; each
// wheel is a spring and damper along the chassis' down axis that pushes on whatever solid
// collider its ray finds, with grip along its rolling direction and sideways. The chassis faces
// +z, with +y up and +x on its right; its origin is its centre of mass.
//
//   Object& car = world.create("Car");
//   car.add<Body>().mass = 1100;
//   car.add<BoxCollider>(Vec3(1.6f, 0.9f, 3.3f), Vec3(0, 0.9f, 0));
//   WheeledVehicle& v = car.add<WheeledVehicle>();
//   v.wheels = {{.position = {-0.8f, 0.38f, 1.08f}, .steers = true}, ...};
//   // then, before physics steps: v.engineForce = 2600; v.steering = 12;
//
// Inputs are read at every physics step; the wheel placements are worked out after it. A
// kinematic body (a display) keeps the vehicle out of the simulation: it stands still and its
// wheels rest where `position` puts them.
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

struct VehicleWheel {
    // The wheel's centre when the vehicle stands on level ground, in the chassis' space. The
    // spring's top is found from there: the chassis' weight is taken as shared evenly by the
    // wheels.
    Vec3 position{0, 0, 0};
    float radius = 0.4f;
    float suspensionRest = 0.3f;  // the unloaded spring's length; the wheel can rise as far
    float stiffness = 20;         // newtons per metre of compression, per kilogram of chassis
    float damping = 0.7f;         // share of critical damping: 0 bounces on, 1 does not overshoot
    float friction = 1.2f;        // grip: the largest sideways push per newton of load
    bool steers = false;
    bool driven = true;

    bool operator==(const VehicleWheel&) const = default;
};

class WheeledVehicle : public ComponentOf<WheeledVehicle> {
  public:
    // Read when the vehicle joins the simulation and again whenever they change.
    std::vector<VehicleWheel> wheels;

    // Inputs, read at every physics step.
    float engineForce = 0;  // newtons shared by the driven wheels; negative drives backwards
    float brakeForce = 0;   // newtons shared by all wheels, against their rolling
    float steering = 0;     // degrees the steering wheels turn; positive turns right (to +x)

    // Metres per second along the chassis' forward axis; negative when rolling backwards.
    float forwardSpeed() const;
    // The chassis is in the simulation: its Body is enabled and not kinematic.
    bool simulated() const { return simulated_; }

    // Where each wheel is after the last physics step, with its steering, spin and spring
    // travel: in world space, and in the chassis' space (for wheel models under the chassis).
    // An index out of range reads as the chassis' own placement.
    std::size_t wheelCount() const { return wheels.size(); }
    Vec3 wheelPosition(std::size_t index) const;
    Quat wheelRotation(std::size_t index) const;
    Vec3 wheelLocalPosition(std::size_t index) const;
    Quat wheelLocalRotation(std::size_t index) const;
    bool wheelGrounded(std::size_t index) const;
    int groundedWheels() const;

    // Puts the chassis at this placement standing still (no velocity, no spin), its springs
    // at rest; the wheels find the ground again in the next step.
    void reset(const Vec3& position, const Quat& rotation);

    WheeledVehicle() = default;
    // The copy starts from its wheels at rest: placements belong to the simulation.
    WheeledVehicle(const WheeledVehicle& other);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class VehicleRig;
    struct Placement {
        Vec3 position{0, 0, 0};  // chassis space
        Quat rotation{1, 0, 0, 0};
        float spin = 0;  // radians the wheel has turned about its axle
        bool grounded = false;
    };
    // The wheels at rest, keeping their spin (the state without simulation).
    void placeAtRest() const;
    // True when the wheel exists; wheels added since the last step start at rest.
    bool checkIndex(std::size_t index) const;

    mutable std::vector<Placement> placements_;
    bool simulated_ = false;
    mutable bool warnedIndex_ = false;
};

}  // namespace tl
