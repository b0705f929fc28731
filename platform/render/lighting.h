#pragma once
// The scene's light for the lit shader: one sun and an ambient term.
#include "platform/core/math.h"

namespace tl {

struct Lighting {
    Vec3 sunDirection{0.3f, -1.0f, 0.5f};  // the way the light travels, need not be unit
    Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 1;
    Color ambientColor{0.45f, 0.5f, 0.6f, 1};
    bool operator==(const Lighting&) const = default;
};

}  // namespace tl
