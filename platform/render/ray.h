#pragma once
// A half-line from a point, for picking from the screen.
#include "platform/core/math.h"

namespace tl {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace tl
