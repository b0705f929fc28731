/*
 * Two relays of the same shape, one for triggers and one for collisions, each guarded by its own
 * flag. A matching contact clears the flag, raises the event, schedules the destructions asked for
 * and may start a routine that sets the flag again.
 */
#include "levelmode/collision_and_trigger_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace AdsPackage::Utilities {

void CollisionAndTriggerHandler::onTriggerBegin(tl::Collider& other) {
    tl::Object& otherObject = other.object();
    if (!isTriggerToBeCalled || !otherObject.compareTag(comparingTag)) return;
    tl::logDebug("Trigger Called");
    // Disarmed before the event is raised, so a further contact caused by a listener finds the
    // relay already off.
    isTriggerToBeCalled = false;
    triggerCallBack.raise();
    if (isTriggeredObjectDestroyAfterTrigger)
        world().destroy(otherObject, triggeredObjectDestroyAfterTriggerTime);
    if (isScriptedObjectDestroyAfterTrigger)
        world().destroy(object(), scriptedObjectDestroyAfterTriggerTime);
    // With a reset time of 2, matching contacts in the 2 seconds after this one are ignored.
    if (isResetAfterTrigger) startRoutine(resetTriggerBool(resetAfterTriggerTime));
}

void CollisionAndTriggerHandler::onCollisionBegin(const tl::Collision& collision) {
    tl::Object* otherObject = collision.object.get();
    // The collision's object may be empty, so it is tested before its tag is read.
    if (!isCollisionToBeCalled || !otherObject || !otherObject->compareTag(comparingTag)) return;
    tl::logDebug("Collision called");
    isCollisionToBeCalled = false;
    collisionCallBack.raise();
    if (isCollidedObjectDestroyAfterCollision)
        world().destroy(*otherObject, collidedObjectDestroyAfterColliderTime);
    if (isScriptedObjectDestroyAfterCollision)
        world().destroy(object(), scriptedObjectDestroyAfterColliderTime);
    if (isResetAfterCollision) startRoutine(resetCollisionBool(resetAfterCollisionTime));
}

tl::Routine CollisionAndTriggerHandler::resetTriggerBool(float delay) {
    co_await tl::seconds(delay);
    isTriggerToBeCalled = true;
}

tl::Routine CollisionAndTriggerHandler::resetCollisionBool(float delay) {
    co_await tl::seconds(delay);
    isCollisionToBeCalled = true;
}

}  // namespace AdsPackage::Utilities
