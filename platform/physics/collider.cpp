/*
 * Registers a collider with the physics world while it is enabled, and finds the body it moves
 * with by walking up from its own object.
 */
#include "platform/physics/collider.h"

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"

namespace tl {

Body* Collider::attachedBody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (Body* b = o->get<Body>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::onEnable() {
    world().physics().addCollider(*this);
}

void Collider::onDisable() {
    world().physics().removeCollider(*this);
}

}  // namespace tl
