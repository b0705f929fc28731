#include "scenes/menu_scenes.h"

#include "platform/core/scene_registry.h"

namespace scenes {

void registerMenuScenes(tl::SceneRegistry&) {}

}  // namespace scenes
