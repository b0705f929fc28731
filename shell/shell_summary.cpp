#include "shell/shell_summary.h"

#include "platform/core/summary.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

namespace {

// What the level-selection screen counts when the key is absent.
constexpr int kDefaultTotalLevels = 10;

}  // namespace

void addShellSummaryFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    auto storedInt = [&world](const std::string& key, int def) {
        return [&world, key, def] {
            return SummaryValue(std::int64_t(world.prefs().getInt(key, def)));
        };
    };
    s.addField("scene_to_load", [&world] {
        return SummaryValue(world.prefs().getString(PrefsConstants::AFTER_LOADING_SCENE_NAME(),
                                                    PrefsConstants::MAIN_MENU_SCENE_NAME()));
    });
    s.addField("selected_vehicle", storedInt(PrefsConstants::SELECTED_VEHICLE(), 0));
    s.addField("selected_level", storedInt(PrefsConstants::SELECTED_LEVEL(), 0));
    s.addField("free_mode", storedInt(PrefsConstants::FREE_MODE(), 0));
    s.addField("unlocked_levels", storedInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(), 0));
    s.addField("total_levels", storedInt(PrefsConstants::TOTAL_LEVELS(), kDefaultTotalLevels));
    s.addField("welcome_bonus_claimed", [&world] {
        return SummaryValue(world.prefs().getInt(PrefsConstants::WELCOME_BONUS_CLAIMED, 0) == 1);
    });
}

}  // namespace AdsPackage
