#include "scenes/selection_scenes.h"

#include "platform/core/scene_registry.h"

namespace scenes {

void registerSelectionScenes(tl::SceneRegistry&) {}

}  // namespace scenes
