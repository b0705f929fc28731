#pragma once
// Free driving: where the vehicle starts, the free-mode world's root object, and the objects
// free mode switches on and off. There is no countdown.
#include <vector>

#include "platform/core/ref.h"

namespace tl {
class Object;
}

struct FreeModeInfo {
    tl::Ref<tl::Object> vehiclePosition;
    tl::Ref<tl::Object> parentLevelObject;
    std::vector<tl::Ref<tl::Object>> objectsToEnable;
    std::vector<tl::Ref<tl::Object>> objectsToDisable;
};
