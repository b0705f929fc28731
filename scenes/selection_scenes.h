#pragma once
// The screens before a level: level selection, the garage, and the gameplay scene they lead
// to.
namespace tl {
class SceneRegistry;
}

namespace scenes {

void registerSelectionScenes(tl::SceneRegistry& scenes);

}  // namespace scenes
