#pragma once
// The game's scenes, in build-list order: the first one opens unless --scene says otherwise.
#include "platform/core/scene_registry.h"

namespace trunkline {

void registerScenes(tl::SceneRegistry& scenes);

}  // namespace trunkline
