#pragma once
// Drives the WheeledVehicle on its object the way a player asks: the arrow keys or WASD, four
// on-screen controls held with the mouse or fingers, or a gamepad (the left stick steers,
// the right trigger is gas and the left one brake, each as far as it is pushed). Gas pulls up to
// the top speed; brake slows the vehicle and, once it stands or rolls back, backs it up; the
// steering follows the keys smoothly, turns less at speed and comes back to the centre by itself. A
// little downforce and a pull back to level, both while a wheel is on the ground, keep it on its
// wheels in normal driving. It also puts the wheel models where the wheels are.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class HoldButton;
class Object;
class WheeledVehicle;
}  // namespace tl

class VehicleController : public tl::ComponentOf<VehicleController> {
  public:
    // What the player holds this frame.
    struct DriveInput {
        bool gas = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        // How far: 1 for a key or an on-screen control, a pad's trigger or stick its share.
        float gasAmount = 0;    // 0..1
        float brakeAmount = 0;  // 0..1
        float steer = 0;        // -1 full left .. 1 full right
    };
    // A stick or trigger this close to rest counts as let go (worn pads never quite centre).
    float padDeadZone = 0.15f;

    // The vehicle's own figures; the scene copies them from its tuning.
    float engineForce = 2000;  // newtons at full throttle
    float brakeForce = 12000;  // newtons, all wheels together
    float topSpeed = 25;       // metres per second
    float steeringLock = 32;   // degrees
    // How every vehicle handles unless a scene says otherwise.
    float reverseSpeed = 8;           // metres per second, backing up
    float steeringResponse = 9;       // per second: how fast the wheels turn towards the keys
    float centringResponse = 12;      // per second: how fast they come back when let go
    float steeringAtTopSpeed = 0.3f;  // share of the lock left at top speed
    float coastDrag = 0.05f;          // share of the brake force slowing a coasting vehicle
    float downforce = 0.004f;         // newtons per kilogram, per (metre per second) squared
    float levelling = 4;              // per second squared: pull of a tilted chassis to level

    tl::Ref<tl::HoldButton> gasButton;
    tl::Ref<tl::HoldButton> brakeButton;
    tl::Ref<tl::HoldButton> steerLeftButton;
    tl::Ref<tl::HoldButton> steerRightButton;
    // The wheel models, in the vehicle's wheel order; each is put where its wheel is.
    std::vector<tl::Ref<tl::Object>> wheelModels;

    DriveInput input() const;
    // Metres per second along the vehicle's forward axis; negative backing up.
    float speed() const;
    // The front wheels' turn now, in degrees; positive to the right.
    float steering() const { return steering_; }
    // The engine's share this step: 1 full ahead, -1 full astern.
    float throttle() const { return throttle_; }
    bool braking() const { return braking_; }

    // Stands the vehicle upright (facing the world's forward), 3 units higher, without any
    // velocity.
    void resetCar();

  protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

  private:
    // Sets the throttle; returns the share of the brake force to apply.
    float drive(const DriveInput& in, float speed);
    void steer(const DriveInput& in, float speed, float dt);
    void keepOnWheels(tl::WheeledVehicle& vehicle, float speed);

    float steering_ = 0;
    float throttle_ = 0;
    bool braking_ = false;
};
