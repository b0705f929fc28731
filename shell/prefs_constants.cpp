/*
 * Hands out scene names and preference keys as shared strings held in one per-class state. Every
 * accessor goes through get(), which copies the scene names out of GameSettings on the first call
 * and afterwards returns the same state untouched. The keys are fixed in the code, while the scene
 * names depend on the settings at that first call. Settings that should affect scene names must
 * therefore be in place before anything here is asked for.
 */
#include "shell/prefs_constants.h"

#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "shell/game_settings.h"

namespace AdsPackage {

// Scene names start empty and wait for get(); the keys have their text from construction. The key
// texts are what saved values are filed under, so changing one leaves a player's existing value
// unread.
struct PrefsConstants::Statics {
    bool filled = false;
    std::string MAIN_MENU_SCENE_NAME;
    std::string LOADING_SCENE_NAME;
    std::string GAMEPLAY_SCENE_NAME;
    std::string GAME_COMPLETE_SCENE_NAME;
    std::string LEVEL_SELECTION_SCENE_NAME;
    std::string GARAGE_SCENE_NAME;
    std::string START_UP_LOADING_SCENE_NAME;
    std::string UNLOCKED_LEVELS_COUNT = "UnlockedLevelsCount";
    std::string SELECTED_LEVEL = "SelectedLevel";
    std::string TOTAL_LEVELS = "TotalLevels";
    std::string FREE_MODE = "FreeMode";
    std::string AFTER_LOADING_SCENE_NAME = "SceneToLoad";
    std::string SELECTED_VEHICLE = "SelectedVehicle";
    std::string TOTAL_GEMS = "TotalGems";
    std::string UNLOCKED_VEHICLE = "UnlockedVehicle";
    std::string RATE_US_DIALOG_COUNT = "RateUsDialogCount";
};

// Filled on first use, so that first use is what loads the settings; a snapshot after that.
const PrefsConstants::Statics& PrefsConstants::get() {
    Statics& s = tl::classState<Statics>();
    if (!s.filled) {
        // Set before the settings are read, so a getter that led back here would not start a
        // second fill; it would see the names not yet copied as empty.
        s.filled = true;
        s.MAIN_MENU_SCENE_NAME = GameSettings::getMainMenuSceneName();
        s.LOADING_SCENE_NAME = GameSettings::getLoadingSceneName();
        s.GAMEPLAY_SCENE_NAME = GameSettings::getGamePlaySceneName();
        s.GAME_COMPLETE_SCENE_NAME = GameSettings::getGameCompleteSceneName();
        s.LEVEL_SELECTION_SCENE_NAME = GameSettings::getLevelSelectionSceneName();
        s.GARAGE_SCENE_NAME = GameSettings::getGarageSceneName();
        s.START_UP_LOADING_SCENE_NAME = GameSettings::getStartupLoadingSceneName();
    }
    return s;
}

// This accessor and those below return references into the shared state, not copies, so a call
// costs no string allocation once the state is filled.
const std::string& PrefsConstants::MAIN_MENU_SCENE_NAME() {
    return get().MAIN_MENU_SCENE_NAME;
}
const std::string& PrefsConstants::LOADING_SCENE_NAME() {
    return get().LOADING_SCENE_NAME;
}
const std::string& PrefsConstants::GAMEPLAY_SCENE_NAME() {
    return get().GAMEPLAY_SCENE_NAME;
}
const std::string& PrefsConstants::GAME_COMPLETE_SCENE_NAME() {
    return get().GAME_COMPLETE_SCENE_NAME;
}
const std::string& PrefsConstants::LEVEL_SELECTION_SCENE_NAME() {
    return get().LEVEL_SELECTION_SCENE_NAME;
}
const std::string& PrefsConstants::GARAGE_SCENE_NAME() {
    return get().GARAGE_SCENE_NAME;
}
const std::string& PrefsConstants::START_UP_LOADING_SCENE_NAME() {
    return get().START_UP_LOADING_SCENE_NAME;
}
// Keys need nothing from the settings, yet asking for one still runs get(), so a key can be the
// first use that fixes the scene names.
const std::string& PrefsConstants::UNLOCKED_LEVELS_COUNT() {
    return get().UNLOCKED_LEVELS_COUNT;
}
const std::string& PrefsConstants::SELECTED_LEVEL() {
    return get().SELECTED_LEVEL;
}
const std::string& PrefsConstants::TOTAL_LEVELS() {
    return get().TOTAL_LEVELS;
}
const std::string& PrefsConstants::FREE_MODE() {
    return get().FREE_MODE;
}
const std::string& PrefsConstants::AFTER_LOADING_SCENE_NAME() {
    return get().AFTER_LOADING_SCENE_NAME;
}
const std::string& PrefsConstants::SELECTED_VEHICLE() {
    return get().SELECTED_VEHICLE;
}
const std::string& PrefsConstants::TOTAL_GEMS() {
    return get().TOTAL_GEMS;
}
const std::string& PrefsConstants::UNLOCKED_VEHICLE() {
    return get().UNLOCKED_VEHICLE;
}
const std::string& PrefsConstants::RATE_US_DIALOG_COUNT() {
    return get().RATE_US_DIALOG_COUNT;
}

}  // namespace AdsPackage
