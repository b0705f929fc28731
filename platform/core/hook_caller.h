/*
 * Forwards each call straight to the protected hook, which works because Component names
 * HookCaller a friend. Nothing here looks at whether the component is enabled, started or
 * destroyed, so the caller has to settle that before calling.
 */
#pragma once
// Lets engine subsystems call component hooks (which are protected for game code).
#include "platform/core/component.h"

namespace tl {

class HookCaller {
  public:
    static void triggerBegin(Component& c, Collider& other) { c.onTriggerBegin(other); }
    static void triggerStay(Component& c, Collider& other) { c.onTriggerStay(other); }
    static void triggerEnd(Component& c, Collider& other) { c.onTriggerEnd(other); }
    static void collisionBegin(Component& c, const Collision& collision) {
        c.onCollisionBegin(collision);
    }
    static void becameVisible(Component& c) { c.onBecameVisible(); }
    static void becameInvisible(Component& c) { c.onBecameInvisible(); }
    static void gui(Component& c, Gui& gui) { c.onGui(gui); }
    static void physicsStep(Component& c) { c.onPhysicsStep(); }
};

}  // namespace tl
