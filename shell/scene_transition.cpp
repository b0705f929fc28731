/*
 * Passes the target through the preferences store, because loadScene is given only the name of the
 * loading scene.
 */
#include "shell/scene_transition.h"

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

void SceneTransition::to(tl::World& world, const std::string& sceneName) {
    world.prefs().setString(PrefsConstants::AFTER_LOADING_SCENE_NAME(), sceneName);
    world.loadScene(PrefsConstants::LOADING_SCENE_NAME());
}

}  // namespace AdsPackage
