/*
 * Binds four scene names to the functions that build those scenes, passing the functions on
 * without calling them here.
 */
#include "scenes/selection_scenes.h"

#include "platform/core/scene_registry.h"
#include "scenes/game_complete_scene.h"
#include "scenes/game_play_scene.h"
#include "scenes/garage_scene.h"
#include "scenes/level_selection_scene.h"
#include "shell/game_settings.h"

namespace scenes {

void registerSelectionScenes(tl::SceneRegistry& scenes) {
    using AdsPackage::GameSettings;
    // The names come from GameSettings, so code loading a scene through the same constant cannot
    // drift from the name registered here.
    scenes.addInSteps(GameSettings::levelSelectionDefaultSceneName, addLevelSelectionSteps);
    scenes.addInSteps(GameSettings::garageDefaultSceneName, addGarageSteps);
    scenes.addInSteps(GameSettings::gamePlayDefaultSceneName, addGamePlaySteps);
    scenes.addInSteps(GameSettings::gameCompleteDefaultSceneName, addGameCompleteSteps);
}

}  // namespace scenes
