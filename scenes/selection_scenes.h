#pragma once
// The screens around a level: level selection, the garage, the gameplay scene they lead to,
// and the result scene after it.
namespace tl {
class SceneRegistry;
}

namespace scenes {

void registerSelectionScenes(tl::SceneRegistry& scenes);

}  // namespace scenes
