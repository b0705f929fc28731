#include "levelmode/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/ui/hold_button.h"

namespace {

using tl::Vec3;

// Slower than this a vehicle counts as standing: the brake backs it up, gas pulls away.
constexpr float kStanding = 0.5f;
// The engine eases off over the last share of the top speed, so it settles there.
constexpr float kEaseBand = 0.05f;
// Steering this close to where it is going is there.
constexpr float kSteeringSnap = 0.05f;
// Damps the levelling pull, so a chassis in the air does not rock about level.
constexpr float kLevellingDamping = 1;
constexpr float kResetLift = 3;

// 1 well below the limit, easing to 0 at it.
float pullBelow(float speed, float limit) {
    if (!(limit > 0)) return 0;
    return std::clamp((limit - speed) / (limit * kEaseBand), 0.0f, 1.0f);
}

bool held(const tl::Ref<tl::HoldButton>& control) {
    const tl::HoldButton* b = control.get();
    return b && b->held();
}

// A pad reading with its dead zone taken out: 0 inside, then up to 1 (keeping the sign).
float beyondDeadZone(float value, float deadZone) {
    const float size = std::abs(value);
    if (!(size > deadZone) || !(deadZone < 1)) return 0;
    return std::copysign(std::min((size - deadZone) / (1 - deadZone), 1.0f), value);
}

}  // namespace

VehicleController::DriveInput VehicleController::input() const {
    const tl::Input& keys = world().input();
    using tl::Key;
    using tl::PadAxis;
    DriveInput in;
    const bool gas = keys.keyHeld(Key::Up) || keys.keyHeld(Key::W) || held(gasButton);
    const bool brake = keys.keyHeld(Key::Down) || keys.keyHeld(Key::S) || held(brakeButton);
    const bool left = keys.keyHeld(Key::Left) || keys.keyHeld(Key::A) || held(steerLeftButton);
    const bool right = keys.keyHeld(Key::Right) || keys.keyHeld(Key::D) || held(steerRightButton);
    const float stick = beyondDeadZone(keys.padAxis(PadAxis::LeftX), padDeadZone);
    in.gasAmount = gas ? 1 : beyondDeadZone(keys.padAxis(PadAxis::RightTrigger), padDeadZone);
    in.brakeAmount = brake ? 1 : beyondDeadZone(keys.padAxis(PadAxis::LeftTrigger), padDeadZone);
    in.steer = std::clamp(float(right) - float(left) + stick, -1.0f, 1.0f);
    in.gas = in.gasAmount > 0;
    in.brake = in.brakeAmount > 0;
    in.left = left || stick < 0;
    in.right = right || stick > 0;
    return in;
}

float VehicleController::speed() const {
    const tl::WheeledVehicle* vehicle = get<tl::WheeledVehicle>();
    return vehicle ? vehicle->forwardSpeed() : 0;
}

void VehicleController::onStart() {
    if (!get<tl::WheeledVehicle>()) tl::logError(object().name() + " WheeledVehicle Missing!!!");
}

void VehicleController::onPhysicsStep() {
    tl::WheeledVehicle* vehicle = get<tl::WheeledVehicle>();
    if (!vehicle) return;
    const DriveInput in = input();
    const float v = vehicle->forwardSpeed();
    const float brake = drive(in, v);
    steer(in, v, world().clock().fixedDeltaTime());
    vehicle->engineForce = throttle_ * engineForce;
    vehicle->brakeForce = brake * brakeForce;
    vehicle->steering = steering_;
    keepOnWheels(*vehicle, v);
}

float VehicleController::drive(const DriveInput& in, float v) {
    throttle_ = 0;
    braking_ = false;
    float brake = 0;  // share of the brake force
    if (in.brake && in.gas) {
        braking_ = true;
        brake = 1;
    } else if (in.brake) {
        // Brake while going forwards; standing or rolling back, back up.
        braking_ = v > kStanding;
        if (braking_)
            brake = in.brakeAmount;
        else
            throttle_ = -pullBelow(-v, reverseSpeed) * in.brakeAmount;
    } else if (in.gas) {
        braking_ = v < -kStanding;
        if (braking_)
            brake = in.gasAmount;
        else
            throttle_ = pullBelow(v, topSpeed) * in.gasAmount;
    } else {
        // Coasting slows down a little; standing, it stays put (on a slope too).
        brake = std::abs(v) < kStanding ? 1 : coastDrag;
    }
    // Past either limit (downhill, say) the brakes hold the speed down.
    const float over = std::max(v - topSpeed, -v - reverseSpeed);
    if (over > 0) brake = std::max(brake, std::min(over / (topSpeed * kEaseBand), 1.0f));
    return brake;
}

void VehicleController::steer(const DriveInput& in, float v, float dt) {
    const float towards = in.steer;
    const float atSpeed = tl::clamp01(topSpeed > 0 ? std::abs(v) / topSpeed : 0);
    const float target = towards * steeringLock * tl::lerp(1, steeringAtTopSpeed, atSpeed);
    const bool returning = std::abs(target) < std::abs(steering_) || target * steering_ < 0;
    const float rate = returning ? centringResponse : steeringResponse;
    steering_ += (target - steering_) * (1 - std::exp(-rate * dt));
    if (std::abs(target - steering_) < kSteeringSnap) steering_ = target;
}

void VehicleController::keepOnWheels(tl::WheeledVehicle& vehicle, float v) {
    tl::Body* body = get<tl::Body>();
    if (!body || body->kinematic || !vehicle.simulated()) return;
    const float mass = body->mass;
    const Vec3 up = object().up();
    // Both work through the wheels, so only with one on the ground: in the air downforce would
    // only drop it faster, and a vehicle lying on its side stays there until it is reset.
    if (vehicle.groundedWheels() == 0) return;
    body->addForce(-up * (downforce * mass * v * v));
    // Roll only: ramps still pitch it, but a tilted chassis is turned back towards level.
    const Vec3 forward = object().forward();
    const float roll = glm::dot(glm::cross(up, Vec3(0, 1, 0)), forward);
    const float rollRate = glm::dot(body->angularVelocity(), forward);
    body->addTorque(forward * (mass * (levelling * roll - kLevellingDamping * rollRate)));
}

void VehicleController::onFrame() {
    const tl::WheeledVehicle* vehicle = get<tl::WheeledVehicle>();
    if (!vehicle) return;
    const std::size_t count = std::min(wheelModels.size(), vehicle->wheelCount());
    for (std::size_t i = 0; i < count; ++i)
        if (tl::Object* model = wheelModels[i].get())
            model->setPositionAndRotation(vehicle->wheelPosition(i), vehicle->wheelRotation(i));
}

void VehicleController::resetCar() {
    const Vec3 lifted = object().position() + Vec3(0, kResetLift, 0);
    const tl::Quat upright(1, 0, 0, 0);
    steering_ = 0;
    throttle_ = 0;
    if (tl::WheeledVehicle* vehicle = get<tl::WheeledVehicle>()) {
        vehicle->engineForce = vehicle->steering = 0;
        vehicle->reset(lifted, upright);
        return;
    }
    object().setPositionAndRotation(lifted, upright);
    if (tl::Body* body = get<tl::Body>()) {
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
}
