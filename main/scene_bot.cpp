/*
 * Hands the frame to one of two bots, chosen anew each time by the active scene's name.
 */
#include "main/scene_bot.h"

#include "platform/core/world.h"
#include "shell/prefs_constants.h"

namespace trunkline {

void SceneBot::beforeFrame(tl::World& world) {
    if (world.activeSceneName() == AdsPackage::PrefsConstants::GAMEPLAY_SCENE_NAME())
        driver_.beforeFrame(world);
    else
        runner_.beforeFrame(world);
}

}  // namespace trunkline
