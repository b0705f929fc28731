#include "scenes/menu_scenes.h"

#include "platform/core/scene_registry.h"
#include "scenes/loading_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/music_track.h"
#include "shell/game_settings.h"

namespace scenes {

// The build list names the scenes before any settings are read: the settings' defaults.
void registerMenuScenes(tl::SceneRegistry& scenes) {
    using AdsPackage::GameSettings;
    // The start-up loading scene first: the app opens in it.
    scenes.add(GameSettings::startUpLoadingDefaultSceneName, buildLoadingScene);
    scenes.add(GameSettings::loadingDefaultSceneName, buildLoadingScene);
    scenes.add(GameSettings::mainMenuDefaultSceneName, buildMainMenuScene);
    // The menu's tune is synthesised meanwhile, while the window opens.
    prepareMusicTrack();
}

}  // namespace scenes
