/*
 * Fills the screen once at start from the stored choices: it activates the chosen vehicle's model,
 * deactivates the others and builds the two captions. The captions are kept as members too, so
 * they can be read even when a label is missing. Leaving restores the time scale and moves to the
 * main menu.
 */
#include "shell/coming_soon_screen.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"
#include "shell/stored_choice.h"

namespace AdsPackage {

void ComingSoonScreen::onStart() {
    const tl::PrefsStore& prefs = world().prefs();
    // The longer list sets the range, so a vehicle that has a name but no model yet can still be
    // chosen.
    const int vehicleCount = int(std::max(vehicleArray.size(), vehicleNames.size()));
    const int vehicle =
        StoredChoice::index(prefs, PrefsConstants::SELECTED_VEHICLE(), vehicleCount);
    for (std::size_t i = 0; i < vehicleArray.size(); ++i)
        if (tl::Object* model = vehicleArray[i].get()) model->setActive(int(i) == vehicle);
    vehicleCaption_ = vehicle < int(vehicleNames.size()) ? vehicleNames[std::size_t(vehicle)] : "";

    // A missing key reads as 0 and so means level mode.
    if (prefs.getInt(PrefsConstants::FREE_MODE(), 0) == 1) {
        modeCaption_ = "Free drive";
    } else {
        const int level = StoredChoice::index(prefs, PrefsConstants::SELECTED_LEVEL(), levelCount);
        // Levels are stored from 0 but shown from 1: index 3 reads "Level 4".
        modeCaption_ = "Level " + std::to_string(level + 1);
    }
    if (tl::Text* text = modeText.get()) text->setText(modeCaption_);
    if (tl::Text* text = vehicleText.get()) text->setText(vehicleCaption_);
}

void ComingSoonScreen::backToMainMenu() {
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    if (SoundManager* sound = SoundManager::Instance()) sound->playButtonClickSound();
}

}  // namespace AdsPackage
