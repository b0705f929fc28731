#pragma once
// The vehicles of the garage and of level mode, in garage order: name, price, tuning and
// model. The garage shows them and level mode drives them, so both build them from here.
//
// A vehicle is a chassis object (named after the vehicle) with a Body and a BoxCollider, a
// "Body" child with the painted shell, and four wheel objects named by kWheelNames at the
// wheel centres. The models face +z with y up; the chassis' origin is on the ground between
// the wheels, so a vehicle placed at a point stands on it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

class ModelBuilder;

// Front left, front right, rear left, rear right; the front wheels steer.
inline constexpr std::array<const char*, 4> kWheelNames = {"Wheel FL", "Wheel FR", "Wheel RL",
                                                           "Wheel RR"};

// What the driving model needs, in metres, kilograms, newtons, seconds and degrees.
struct VehicleTuning {
    float mass = 1000;
    float engineForce = 2000;  // at the driven wheels, full throttle
    float brakeForce = 12000;  // all four wheels together
    float topSpeed = 25;       // metres per second
    float steeringLock = 32;   // the front wheels' largest turn
    tl::Vec3 chassisSize{1.7f, 0.8f, 3.4f};
    tl::Vec3 chassisCentre{0, 0.8f, 0};  // of the collider box, from the origin
    float wheelRadius = 0.36f;
    float wheelWidth = 0.28f;
    // Wheel centres at rest, in kWheelNames order, from the origin.
    std::array<tl::Vec3, 4> wheelPositions{};
    float suspensionRest = 0.3f;  // spring length at rest
    float suspensionStiffness = 20;
    float wheelFriction = 1.2f;
};

struct Vehicle {
    std::string name;
    int price = 0;  // coins; 0 is free
    VehicleTuning tuning;
    tl::Color paint;
    // The painted shell over the wheels, in the chassis' space.
    void (*shell)(ModelBuilder& m, const Vehicle& v) = nullptr;
};

const std::vector<Vehicle>& vehicles();

// How the vehicle compares, each 0 to 1: top speed, pull (engine force for its mass) and
// handling (steering lock).
struct VehicleRatings {
    float speed = 0;
    float power = 0;
    float handling = 0;
};
VehicleRatings ratingsOf(const Vehicle& vehicle);

// A new chassis with its shell and wheels at the top of the scene (or under parent). Its body
// is simulated with the tuning's mass; a display turns it kinematic.
tl::Object& buildVehicle(tl::World& world, const Vehicle& vehicle, tl::Object* parent = nullptr);
// The same vehicle ready to drive: a WheeledVehicle with the tuning's wheels (all four driven,
// the front pair steering) and a VehicleController with its figures, moving the wheel models.
// The scene wires the controller's on-screen controls.
tl::Object& buildDrivableVehicle(tl::World& world, const Vehicle& vehicle,
                                 tl::Object* parent = nullptr);

}  // namespace scenes
