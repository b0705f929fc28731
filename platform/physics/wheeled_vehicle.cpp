/*
 * Answers where each wheel is from a cache of chassis-space placements, which VehicleRig refills
 * after a physics step and placeAtRest fills when nothing simulates. Readers compare the cache's
 * size with the wheel list first, so an edited list cannot index past it. World-space getters
 * combine a local placement with the object's current transform. Enabling and disabling add the
 * vehicle to the physics world and remove it.
 */
#include "platform/physics/wheeled_vehicle.h"

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"

namespace tl {

WheeledVehicle::WheeledVehicle(const WheeledVehicle& other)
    : ComponentOf<WheeledVehicle>(other),
      wheels(other.wheels),
      engineForce(other.engineForce),
      brakeForce(other.brakeForce),
      steering(other.steering) {}

float WheeledVehicle::forwardSpeed() const {
    const Body* body = get<Body>();
    if (!body) return 0;
    // Sideways motion drops out: velocity (3, 0, 4) facing +z gives 4.
    return glm::dot(body->velocity(), object().forward());
}

bool WheeledVehicle::checkIndex(std::size_t index) const {
    // A changed wheel count puts every wheel at rest and ungrounded, not just the new ones.
    if (placements_.size() != wheels.size()) placeAtRest();
    if (index < placements_.size()) return true;
    if (!warnedIndex_) {
        logWarning("Vehicle '" + object().name() + "' has no wheel " + std::to_string(index) +
                   "; it reads as the chassis");
        warnedIndex_ = true;
    }
    return false;
}

Vec3 WheeledVehicle::wheelLocalPosition(std::size_t index) const {
    return checkIndex(index) ? placements_[index].position : Vec3(0);
}

Quat WheeledVehicle::wheelLocalRotation(std::size_t index) const {
    return checkIndex(index) ? placements_[index].rotation : Quat(1, 0, 0, 0);
}

Vec3 WheeledVehicle::wheelPosition(std::size_t index) const {
    return object().position() + object().rotation() * wheelLocalPosition(index);
}

Quat WheeledVehicle::wheelRotation(std::size_t index) const {
    return object().rotation() * wheelLocalRotation(index);
}

bool WheeledVehicle::wheelGrounded(std::size_t index) const {
    return checkIndex(index) && placements_[index].grounded;
}

int WheeledVehicle::groundedWheels() const {
    if (placements_.size() != wheels.size()) placeAtRest();
    int n = 0;
    for (const Placement& p : placements_) n += p.grounded ? 1 : 0;
    return n;
}

void WheeledVehicle::placeAtRest() const {
    placements_.resize(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Placement& p = placements_[i];
        const float turn = wheels[i].steers ? steering : 0;
        const Vec3& at = wheels[i].position;
        // One NaN or infinite coordinate makes the sum non-finite, as opposite infinities add to
        // NaN.
        p.position = std::isfinite(at.x + at.y + at.z) ? at : Vec3(0);
        // Spin applies first, about the wheel's own axle; steering then turns that axle.
        p.rotation = quatAngleAxis(std::isfinite(turn) ? turn : 0, Vec3(0, 1, 0)) *
                     glm::angleAxis(p.spin, Vec3(1, 0, 0));
        p.grounded = false;
    }
}

void WheeledVehicle::reset(const Vec3& position, const Quat& rotation) {
    object().setPositionAndRotation(position, rotation);
    if (Body* body = get<Body>()) {
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
    world().physics().resetVehicle(*this);
    placeAtRest();
}

void WheeledVehicle::onEnable() {
    placeAtRest();
    world().physics().addVehicle(*this);
}

void WheeledVehicle::onDisable() {
    world().physics().removeVehicle(*this);
    // VehicleRig's destructor leaves the component untouched, so the flag is cleared here.
    simulated_ = false;
}

}  // namespace tl
