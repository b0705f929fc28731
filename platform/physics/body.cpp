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
    if (!kinematic) velocity_ = velocity;
    world().physics().setVelocityOf(*this, velocity);
}

void Body::onEnable() {
    world().physics().addBody(*this);
}

void Body::onDisable() {
    world().physics().removeBody(*this);
}

}  // namespace tl
