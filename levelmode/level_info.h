#pragma once
// One level of the gameplay scene: where the vehicle starts, the countdown, the course's
// root object, the objective and the objects the level switches on and off.
#include <vector>

#include "levelmode/objective_info.h"
#include "platform/core/ref.h"

namespace tl {
class Object;
}

struct LevelInfo {
    tl::Ref<tl::Object> vehiclePosition;  // its world position and rotation
    float levelTime = 0;                  // seconds
    tl::Ref<tl::Object> parentLevelObject;
    ObjectiveInfo objectiveInfo;
    std::vector<tl::Ref<tl::Object>> objectsToEnable;
    std::vector<tl::Ref<tl::Object>> objectsToDisable;
};
