#pragma once
// The app's way in: the start-up loading scene, the loading scene every shell transition
// passes through, and the main menu.
namespace tl {
class SceneRegistry;
}

namespace scenes {

void registerMenuScenes(tl::SceneRegistry& scenes);

}  // namespace scenes
