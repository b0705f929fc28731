#include "shell/shell_summary.h"

#include "platform/core/summary.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "shell/coin_manager.h"
#include "shell/coming_soon_screen.h"
#include "shell/exit_dialog.h"
#include "shell/game_complete_button_handler.h"
#include "shell/game_settings.h"
#include "shell/garage_manager.h"
#include "shell/loading_manager.h"
#include "shell/prefs_constants.h"
#include "shell/rate_us_dialog.h"
#include "shell/selection_screens_manager.h"
#include "shell/welcome_bonus.h"

namespace AdsPackage {

namespace {

// What the level-selection screen counts when the key is absent.
constexpr int kDefaultTotalLevels = 10;

bool shown(const tl::Ref<tl::Object>& object) {
    return object && object->activeInHierarchy();
}

// The screens before a level: which panel, dialog and vehicle the player sees.
void addSelectionFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    const auto garage = [&world] { return world.findFirst<GarageManager>(); };
    // Outside the garage: vehicle 0, on which the garage always opens.
    s.addField("garage_vehicle", [=] {
        const GarageManager* g = garage();
        return SummaryValue(std::int64_t(g ? g->selectedCarIndex : 0));
    });
    s.addField("garage_dialog", [=] {
        const GarageManager* g = garage();
        if (!g) return SummaryValue(std::string());
        if (shown(g->purchaseDialog)) return SummaryValue(std::string("purchase"));
        if (shown(g->purchaseConfirmationDialog)) return SummaryValue(std::string("confirm"));
        if (shown(g->notEnoughCoinsDialog)) return SummaryValue(std::string("not_enough_coins"));
        return SummaryValue(std::string());
    });
    s.addField("garage_go_on", [=] {
        const GarageManager* g = garage();
        return SummaryValue(g && shown(g->nextScreenButton));
    });
    s.addField("garage_coins", [=] {
        const GarageManager* g = garage();
        return SummaryValue(g && g->totalCoinsText ? g->totalCoinsText->text() : std::string());
    });
    s.addField("selection_panel", [] {
        const SelectionScreensManager* m = SelectionScreensManager::Instance();
        if (m && shown(m->levelSelectionPanel)) return SummaryValue(std::string("levels"));
        if (m && shown(m->gameModePanel)) return SummaryValue(std::string("game_mode"));
        return SummaryValue(std::string());
    });
    s.addField("free_mode_notice", [] {
        const SelectionScreensManager* m = SelectionScreensManager::Instance();
        return SummaryValue(m && shown(m->noticeScreen));
    });
    const auto comingSoon = [&world] { return world.findFirst<ComingSoonScreen>(); };
    s.addField("gameplay_mode", [=] {
        const ComingSoonScreen* c = comingSoon();
        return SummaryValue(c ? c->modeCaption() : std::string());
    });
    s.addField("gameplay_vehicle", [=] {
        const ComingSoonScreen* c = comingSoon();
        return SummaryValue(c ? c->vehicleCaption() : std::string());
    });
}

// The result scene after a level: which screen, its title and the rate prompt.
void addResultFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    const auto result = [&world] { return world.findFirst<GameCompleteButtonHandler>(); };
    s.addField("result_screen", [=] {
        const GameCompleteButtonHandler* r = result();
        if (r && shown(r->levelCompleteScreen)) return SummaryValue(std::string("won"));
        if (r && shown(r->levelFailedScreen)) return SummaryValue(std::string("lost"));
        return SummaryValue(std::string());
    });
    s.addField("result_title", [=] {
        const GameCompleteButtonHandler* r = result();
        const tl::Text* title = nullptr;
        if (r && shown(r->levelCompleteScreen)) title = r->levelCompleteTitle.get();
        if (r && shown(r->levelFailedScreen)) title = r->levelFailedTitle.get();
        return SummaryValue(title ? title->text() : std::string());
    });
    s.addField("rate_prompt", [] {
        const RateUsDialog* rate = RateUsDialog::Instance();
        const tl::Object* prompt = rate ? rate->rateUsDialog.get() : nullptr;
        return SummaryValue(prompt && !prompt->destroying() && prompt->activeInHierarchy());
    });
    s.addField("rate_count", [&world] {
        return SummaryValue(
            std::int64_t(world.prefs().getInt(PrefsConstants::RATE_US_DIALOG_COUNT(), 0)));
    });
}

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
    // What the shell's screens show.
    s.addField("welcome_dialog", [&world] {
        const WelcomeBonus* bonus = world.findFirst<WelcomeBonus>();
        const tl::Object* dialog = bonus ? bonus->welcomeBonusDialog.get() : nullptr;
        return SummaryValue(dialog && dialog->activeInHierarchy());
    });
    s.addField("exit_dialogs",
               [&world] { return SummaryValue(std::int64_t(world.findAll<ExitDialog>().size())); });
    s.addField("ui_animation", [] { return SummaryValue(GameSettings::getIsShowUiAnimation()); });
    s.addField("loading_bar", [&world] {
        const LoadingManager* loading = world.findFirst<LoadingManager>();
        const tl::Text* label = loading ? loading->loadingPercentage.get() : nullptr;
        const bool shown = label && label->object().activeInHierarchy();
        return SummaryValue(shown ? label->text() : std::string());
    });
    s.addField("coin_label", [] {
        const CoinManager* wallet = CoinManager::Instance();
        const tl::Text* label = wallet && !wallet->coinsTextWithCountingAnim.empty()
                                    ? wallet->coinsTextWithCountingAnim.front().get()
                                    : nullptr;
        return SummaryValue(label ? label->text() : std::string());
    });
    addSelectionFields(world);
    addResultFields(world);
}

}  // namespace AdsPackage
