#pragma once
// A one-shot relay of contacts with objects of one tag: an armed relay raises its event on
// the first matching trigger contact (or collision), disarms, can destroy either side after a
// delay, and can re-arm itself after another. The trigger and the collision relays are armed
// and re-armed independently. The tag is the one on the other collider's own object.
#include <string>

#include "levelmode/tag_selector.h"
#include "platform/core/component.h"
#include "platform/core/scene_event.h"

namespace AdsPackage::Utilities {

class CollisionAndTriggerHandler : public tl::ComponentOf<CollisionAndTriggerHandler> {
  public:
    // Scene-set values, in their order.
    std::string comparingTag;
    static constexpr TagSelector comparingTagSelector{};  // the field holds a tag
    bool isCollisionToBeCalled = false;
    bool isScriptedObjectDestroyAfterCollision = false;
    float scriptedObjectDestroyAfterColliderTime = 0;
    bool isCollidedObjectDestroyAfterCollision = false;
    float collidedObjectDestroyAfterColliderTime = 0;
    bool isResetAfterCollision = false;
    float resetAfterCollisionTime = 0;
    tl::SceneEvent collisionCallBack;
    bool isTriggerToBeCalled = false;
    bool isScriptedObjectDestroyAfterTrigger = false;
    float scriptedObjectDestroyAfterTriggerTime = 0;
    bool isTriggeredObjectDestroyAfterTrigger = false;
    float triggeredObjectDestroyAfterTriggerTime = 0;
    bool isResetAfterTrigger = false;
    float resetAfterTriggerTime = 0;
    tl::SceneEvent triggerCallBack;

    void onTriggerBegin(tl::Collider& other) override;
    void onCollisionBegin(const tl::Collision& collision) override;

  private:
    tl::Routine resetTriggerBool(float delay);
    tl::Routine resetCollisionBool(float delay);
};

}  // namespace AdsPackage::Utilities
