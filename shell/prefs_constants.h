#pragma once
// The scene names and preference keys the shell's components use, in one place. The scene
// names are copied from GameSettings the first time any of these is asked for and do not
// follow later changes to the settings. Read them as PrefsConstants::TOTAL_GEMS().
#include <string>

namespace AdsPackage {

class PrefsConstants {
  public:
    static const std::string& MAIN_MENU_SCENE_NAME();
    static const std::string& LOADING_SCENE_NAME();
    static const std::string& GAMEPLAY_SCENE_NAME();
    static const std::string& GAME_COMPLETE_SCENE_NAME();
    static const std::string& LEVEL_SELECTION_SCENE_NAME();
    static const std::string& GARAGE_SCENE_NAME();
    static const std::string& START_UP_LOADING_SCENE_NAME();
    static const std::string& UNLOCKED_LEVELS_COUNT();
    static const std::string& SELECTED_LEVEL();
    static const std::string& TOTAL_LEVELS();
    static const std::string& FREE_MODE();
    static const std::string& AFTER_LOADING_SCENE_NAME();
    static const std::string& SELECTED_VEHICLE();
    static const std::string& TOTAL_GEMS();
    // A prefix: the vehicle's index follows in decimal ("UnlockedVehicle3").
    static const std::string& UNLOCKED_VEHICLE();
    static const std::string& RATE_US_DIALOG_COUNT();

    static constexpr const char* SOUND_TOGGLE = "SoundToggle";
    static constexpr const char* WELCOME_BONUS_CLAIMED = "WelcomeBonusClaimed";

  private:
    struct Statics;
    static const Statics& get();
};

}  // namespace AdsPackage
