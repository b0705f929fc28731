#pragma once
// A click as a person makes it: press and release at the centre of the named UI element,
// then two frames for the release to land. False (with a test failure) when the element is
// not on screen.
#include <gtest/gtest.h>

#include <string>

#include "main/ui_lookup.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace testsupport {

inline bool click(tl::World& world, const std::string& name) {
    const auto centre = trunkline::elementCentre(world, name);
    if (!centre) {
        ADD_FAILURE() << name << " is not on screen";
        return false;
    }
    world.input().queueTap(*centre);
    world.frame();
    world.frame();
    return true;
}

}  // namespace testsupport
