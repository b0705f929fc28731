#pragma once
// A level's objective: the words on the objective screen and what confirming it sets off.
#include <string>

#include "platform/core/scene_event.h"

struct ObjectiveInfo {
    std::string objectiveText;  // empty: the screen keeps the words it was built with
    tl::SceneEvent objectiveOkEvent;
};
