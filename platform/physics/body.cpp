/*
 * Passes a body's motion calls on to the physics world, which holds the live state while the body
 * is registered there. Reads ask that world first and fall back to the copies kept here. Writes
 * reach both for a simulated body, and the copies seed the entry made on enabling; disabling
 * stores the last velocity and spin back into them.
 */
#include "platform/physics/body.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace tl {

Vec3 Body::velocity() const {
    if (auto v = world().physics().velocityOf(*this)) return *v;
    return velocity_;
}

void Body::setVelocity(const Vec3& velocity) {
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) {
        logWarning("Body on '" + object().name() + "': a non-finite velocity is ignored");
        return;
    }
    // The world ignores the call below for an unregistered body, so this copy is what lets a
    // velocity set while disabled take effect on enabling.
    if (!kinematic) velocity_ = velocity;
    world().physics().setVelocityOf(*this, velocity);
}

Vec3 Body::angularVelocity() const {
    if (auto v = world().physics().spinOf(*this)) return *v;
    return kinematic ? Vec3(0) : spin_;
}

void Body::setAngularVelocity(const Vec3& spin) {
    if (!std::isfinite(spin.x) || !std::isfinite(spin.y) || !std::isfinite(spin.z)) {
        logWarning("Body on '" + object().name() + "': a non-finite spin is ignored");
        return;
    }
    if (!kinematic) spin_ = spin;
    world().physics().setSpinOf(*this, spin);
}

void Body::addForce(const Vec3& force) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        logWarning("Body on '" + object().name() + "': a non-finite force is ignored");
        return;
    }
    // Calls before one step add up: 3 N and then 2 N along x act as 5 N.
    world().physics().push(*this, force, Vec3(0));
}

void Body::addTorque(const Vec3& torque) {
    if (!std::isfinite(torque.x) || !std::isfinite(torque.y) || !std::isfinite(torque.z)) {
        logWarning("Body on '" + object().name() + "': a non-finite torque is ignored");
        return;
    }
    world().physics().push(*this, Vec3(0), torque);
}

void Body::onEnable() {
    world().physics().addBody(*this);
}

void Body::onDisable() {
    world().physics().removeBody(*this);
}

}  // namespace tl
