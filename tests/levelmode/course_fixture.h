#pragma once
// A small course for the level-goal tests: static trigger zones and a vehicle (a kinematic
// body tagged "Player") that the test drives in and out of them, a physics step at a time.
#include <string>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace coursetest {

inline const tl::Vec3 kFarAway{100, 0, 0};

// Frames until exactly `steps` more physics steps ran (at 1/60 s frames, at most one each).
inline void stepPhysics(tl::World& w, int steps) {
    const auto target = w.physics().stepCount() + std::uint64_t(steps);
    while (w.physics().stepCount() < target) w.frame();
}

// A 2x2x2 trigger box at `at`.
inline tl::Object& zone(tl::World& w, const std::string& name, const tl::Vec3& at = {0, 0, 0}) {
    tl::Object& o = w.create(name);
    o.setPosition(at);
    o.add<tl::BoxCollider>(tl::Vec3(2, 2, 2)).isTrigger = true;
    return o;
}

// Something that drives about: a kinematic body with a ball collider, far from everything.
inline tl::Object& mover(tl::World& w, const std::string& name, const std::string& tag) {
    tl::Object& o = w.create(name);
    if (!tag.empty()) o.setTag(tag);
    o.setPosition(kFarAway);
    o.add<tl::Body>().kinematic = true;
    o.add<tl::SphereCollider>(0.5f);
    return o;
}

// Puts the mover at `at` and lets one physics step see it there.
inline void driveTo(tl::World& w, tl::Object& o, const tl::Vec3& at) {
    o.setPosition(at);
    stepPhysics(w, 1);
}

}  // namespace coursetest
