#pragma once
// Special hurdle kinds, edited in the scene as elements of GameManager::hurdles.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

struct PositionAndRotation {
    tl::Vec3 respectivePosition{0, 0, 0};  // offset from the segment's position
    tl::Vec3 respectiveRotation{0, 0, 0};  // Euler degrees of the hurdle's world rotation
};

struct Hurdles {
    float frequency = 0.2f;            // chance that this kind, once drawn, is placed
    tl::Ref<tl::Object> hurdleObject;  // template
    PositionAndRotation left;
    PositionAndRotation right;
    PositionAndRotation upward;
    PositionAndRotation downward;
};
