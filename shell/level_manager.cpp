/*
 * Turns the buttons laid out in a scene into a numbered list of levels and carries the player's
 * pick on to gameplay. Start-up chooses one of two layouts, lists its active children, saves their
 * count and opens them. A later press is checked against that list, stored, and handed to the
 * screens manager. Until the list is built, it is empty and a press is refused.
 */
#include "shell/level_manager.h"

#include <string>

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "shell/helper_functions.h"
#include "shell/prefs_constants.h"
#include "shell/selection_screens_manager.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

void clickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->playButtonClickSound();
}

// A missing parent is logged and gives an empty list; onStart then stores a total of 0 and
// selectLevel refuses any index.
std::vector<tl::Ref<tl::Object>> activeChildren(const tl::Ref<tl::Object>& parent,
                                                const char* what) {
    std::vector<tl::Ref<tl::Object>> buttons;
    const tl::Object* p = parent.get();
    if (!p) {
        tl::logError(std::string(what) + " Missing!!!");
        return buttons;
    }
    for (tl::Object* child : Utilities::HelperFunctions::GetAllChildObjects(*p, false))
        buttons.emplace_back(child);
    return buttons;
}

}  // namespace

LevelManager* LevelManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void LevelManager::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<LevelManager>(*this);
}

void LevelManager::onStart() {
    if (levelSelectionType == LevelSelectionType::ScrollViewButtons) {
        // Children are picked by their own active flag, so the list comes out right even while the
        // scroll view is still hidden.
        levelsArray = activeChildren(scrollViewButtonsParent, "Scroll View Buttons Parent");
        tl::setActive(scrollView, true);
        tl::setActive(simpleButtonsParent, false);
    } else {
        levelsArray = activeChildren(simpleButtonsParent, "Simple Buttons Parent");
        tl::setActive(simpleButtonsParent, true);
        tl::setActive(scrollView, false);
    }
    // Inactive buttons are not counted: 12 children with 2 switched off store 10, and the valid
    // levels are 0 to 9.
    world().prefs().setInt(PrefsConstants::TOTAL_LEVELS(), int(levelsArray.size()));
    manageUiLock();
}

void LevelManager::manageUiLock() {
    for (const tl::Ref<tl::Object>& entry : levelsArray) {
        tl::Object* level = entry.get();
        if (!level) continue;
        if (tl::Button* button = level->get<tl::Button>()) button->setInteractable(true);
        if (tl::Object* overlay = level->child(1)) overlay->setActive(false);
    }
}

void LevelManager::selectLevel(int selectedLevel) {
    // Buttons are wired with their own index; one outside the list would send gameplay to a
    // level that does not exist.
    if (selectedLevel < 0 || selectedLevel >= int(levelsArray.size())) {
        tl::logError("Level " + std::to_string(selectedLevel) + " is not on this screen (" +
                     std::to_string(levelsArray.size()) + " levels)");
        return;
    }
    // Written before startGamePlay, so the choice is already stored when the screens manager takes
    // over.
    world().prefs().setInt(PrefsConstants::SELECTED_LEVEL(), selectedLevel);
    clickSound();
    if (SelectionScreensManager* screens = SelectionScreensManager::Instance())
        screens->startGamePlay();
    else
        tl::logError("Selection Screens Manager Missing!!!");
}

}  // namespace AdsPackage
