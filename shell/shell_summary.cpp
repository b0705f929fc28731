/*
 * Registers named fields on the world's run summary, each as a small function that works out its
 * value when it is called. addShellSummaryFields is the entry point: it adds the stored choices
 * and general screens itself and leaves the garage, level and result fields to three helpers. The
 * functions look their component up afresh on each call, so one registration serves across scene
 * changes, and a missing component turns into a neutral value instead of a null access. Those that
 * capture the world hold it by reference, so it must outlive them.
 */
#include "shell/shell_summary.h"

#include <algorithm>

#include "devtools/console_log_handler.h"
#include "devtools/screen_shot_script.h"
#include "devtools/shots_folder.h"
#include "levelmode/check_point_collector_manager.h"
#include "levelmode/game_controller.h"
#include "levelmode/parking_handler.h"
#include "levelmode/speed_readout.h"
#include "levelmode/timer.h"
#include "platform/core/summary.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/coin_manager.h"
#include "shell/exit_dialog.h"
#include "shell/game_complete_button_handler.h"
#include "shell/game_play_button_handler.h"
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

// An unset reference counts as hidden. Activity is asked of the whole hierarchy, so an object
// under a switched-off parent is hidden too.
bool shown(const tl::Ref<tl::Object>& object) {
    return object && object->activeInHierarchy();
}

// The screens before a level: which panel, dialog and vehicle the player sees.
void addSelectionFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    // The fields below capture this helper by copy, since the local itself is gone once the
    // function returns. The copy still refers to the caller's world.
    const auto garage = [&world] { return world.findFirst<GarageManager>(); };
    // Outside the garage: vehicle 0, on which the garage always opens.
    s.addField("garage_vehicle", [=] {
        const GarageManager* g = garage();
        return SummaryValue(std::int64_t(g ? g->selectedCarIndex : 0));
    });
    s.addField("garage_dialog", [=] {
        const GarageManager* g = garage();
        // No garage and no open dialog both read as empty; the tests below run in order, so the
        // first dialog found on show gives the name.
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
        // The label's text is given whether or not the label is visible; only a missing garage or
        // label makes it empty.
        return SummaryValue(g && g->totalCoinsText ? g->totalCoinsText->text() : std::string());
    });
    s.addField("selection_panel", [] {
        const SelectionScreensManager* m = SelectionScreensManager::Instance();
        // The level panel is tested first and wins while both are active, as happens for a moment
        // inside showGameModePanel.
        if (m && shown(m->levelSelectionPanel)) return SummaryValue(std::string("levels"));
        if (m && shown(m->gameModePanel)) return SummaryValue(std::string("game_mode"));
        return SummaryValue(std::string());
    });
    s.addField("free_mode_notice", [] {
        const SelectionScreensManager* m = SelectionScreensManager::Instance();
        return SummaryValue(m && shown(m->noticeScreen));
    });
}

// A level in the gameplay scene: its number, clock, gates, bay and vehicle, and which of its
// screens is up (-1, empty, 0 or false outside it).
void addLevelFields(tl::World& world) {
    using tl::SummaryValue;
    using Utilities::CheckPointCollectorManager;
    tl::Summary& s = world.summary();
    s.addField("level", [] {
        const GameController* c = GameController::Instance();
        // -1 stands for no level because 0 is itself a level index.
        return SummaryValue(std::int64_t(c ? c->currentLevel() : -1));
    });
    // Only an outcome of this app run counts; before one the status reads empty.
    s.addField("level_status", [] {
        // The outcome is static state, so this field needs no live GameController and can still
        // report a result after the gameplay scene has closed.
        if (!GameController::anyOutcome()) return SummaryValue(std::string());
        const bool won = GameController::levelCompleteStatus() == LevelCompleteStatus::Successful;
        // Every status other than Successful prints as Fail.
        return SummaryValue(std::string(won ? "Successful" : "Fail"));
    });
    s.addField("timer_text", [] {
        const Timer* t = Timer::Instance();
        return SummaryValue(t && t->TimerText ? t->TimerText->text() : std::string());
    });
    s.addField("time_left", [] {
        const Timer* t = Timer::Instance();
        // 0 is given both without a timer and when the clock stands at zero; timer_text helps to
        // tell the two apart.
        return SummaryValue(double(t ? t->CurrentTime() : 0));
    });
    s.addField("hurry", [] {
        const Timer* t = Timer::Instance();
        return SummaryValue(t && shown(t->HurryText));
    });
    s.addField("checkpoints", [&world] {
        const auto* chain = world.findFirst<CheckPointCollectorManager>();
        // Both the chain and its label may be null, and each is tested before it is used.
        const tl::Text* label = chain ? chain->counterLabel() : nullptr;
        return SummaryValue(label ? label->text() : std::string());
    });
    s.addField("parking_fill", [&world] {
        const auto* bay = world.findFirst<Utilities::ParkingHandler>();
        const tl::Image* meter = bay ? bay->parkingImage.get() : nullptr;
        return SummaryValue(double(meter ? meter->fillAmount() : 0));
    });
    s.addField("vehicle", [] {
        const GameController* c = GameController::Instance();
        const tl::Object* v = c ? c->vehicle() : nullptr;
        return SummaryValue(v ? v->name() : std::string());
    });
    s.addField("vehicle_speed", [] { return SummaryValue(double(SpeedReadout::currentSpeed())); });
    s.addField("objective_open", [] {
        const GameController* c = GameController::Instance();
        return SummaryValue(c && shown(c->objectiveScreen));
    });
    s.addField("objective_text", [] {
        const GameController* c = GameController::Instance();
        const tl::Text* label = c ? c->objectiveText.get() : nullptr;
        // The label can keep its text after the screen closes, so the text counts only while the
        // screen is up. The label is null whenever the controller is, so testing it first also
        // guards the access to objectiveScreen.
        return SummaryValue(label && shown(c->objectiveScreen) ? label->text() : std::string());
    });
    s.addField("pause_open", [&world] {
        const auto* buttons = world.findFirst<GamePlayButtonHandler>();
        return SummaryValue(buttons && shown(buttons->pauseScreen));
    });
    // The hint on show at the top of the HUD, if any.
    s.addField("hint", [&world] {
        // The hint is found by object name, so renaming that object would leave this field empty
        // without an error.
        const tl::Object* hint = world.findByName("Hint");
        const tl::Text* label = hint ? hint->getInChildren<tl::Text>() : nullptr;
        return SummaryValue(label ? label->text() : std::string());
    });
    s.addField("level_dialog", [] {
        const GameController* c = GameController::Instance();
        // The two dialogs share one field; the complete dialog is tested first.
        if (c && shown(c->gameCompleteDialog)) return SummaryValue(std::string("complete"));
        if (c && shown(c->gameFailedDialog)) return SummaryValue(std::string("failed"));
        return SummaryValue(std::string());
    });
}

// The result scene after a level: which screen, its title and the rate prompt.
void addResultFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    // Copied into the two fields below, like the garage lookup above, and null outside the result
    // scene.
    const auto result = [&world] { return world.findFirst<GameCompleteButtonHandler>(); };
    s.addField("result_screen", [=] {
        const GameCompleteButtonHandler* r = result();
        if (r && shown(r->levelCompleteScreen)) return SummaryValue(std::string("won"));
        if (r && shown(r->levelFailedScreen)) return SummaryValue(std::string("lost"));
        return SummaryValue(std::string());
    });
    s.addField("result_title", [=] {
        const GameCompleteButtonHandler* r = result();
        // Stays null, and so reads empty, until one of the two screens is on show; the designed
        // text of a hidden title is not reported.
        const tl::Text* title = nullptr;
        if (r && shown(r->levelCompleteScreen)) title = r->levelCompleteTitle.get();
        if (r && shown(r->levelFailedScreen)) title = r->levelFailedTitle.get();
        return SummaryValue(title ? title->text() : std::string());
    });
    s.addField("rate_prompt", [] {
        const RateUsDialog* rate = RateUsDialog::Instance();
        const tl::Object* prompt = rate ? rate->rateUsDialog.get() : nullptr;
        // A prompt closed by its button may still be reachable while its destruction is pending,
        // so one that is being destroyed already counts as closed.
        return SummaryValue(prompt && !prompt->destroying() && prompt->activeInHierarchy());
    });
    s.addField("rate_count", [&world] {
        // Negative values are normal here: the rate button stores -2, and one lost level takes 0
        // to -1.
        return SummaryValue(
            std::int64_t(world.prefs().getInt(PrefsConstants::RATE_US_DIALOG_COUNT(), 0)));
    });
}

}  // namespace

void addShellSummaryFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
    // Builds a field function for an integer preference. Key and default are captured by value
    // because the function is called long after these parameters are gone; a captured reference to
    // the key would dangle.
    auto storedInt = [&world](const std::string& key, int def) {
        return [&world, key, def] {
            return SummaryValue(std::int64_t(world.prefs().getInt(key, def)));
        };
    };
    s.addField("scene_to_load", [&world] {
        // Until a first scene change has stored a target, the main menu's name is reported.
        return SummaryValue(world.prefs().getString(PrefsConstants::AFTER_LOADING_SCENE_NAME(),
                                                    PrefsConstants::MAIN_MENU_SCENE_NAME()));
    });
    // These fields print the stored number as it is, without the range check of StoredChoice, so a
    // bad index shows up in the summary unchanged.
    s.addField("selected_vehicle", storedInt(PrefsConstants::SELECTED_VEHICLE(), 0));
    s.addField("selected_level", storedInt(PrefsConstants::SELECTED_LEVEL(), 0));
    s.addField("free_mode", storedInt(PrefsConstants::FREE_MODE(), 0));
    s.addField("unlocked_levels", storedInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(), 0));
    // The default is 10 here, not 0 as for the other stored integers.
    s.addField("total_levels", storedInt(PrefsConstants::TOTAL_LEVELS(), kDefaultTotalLevels));
    s.addField("welcome_bonus_claimed", [&world] {
        // Uses the same test as the bonus itself: only a stored 1 means claimed.
        return SummaryValue(world.prefs().getInt(PrefsConstants::WELCOME_BONUS_CLAIMED, 0) == 1);
    });
    // What the shell's screens show.
    s.addField("welcome_dialog", [&world] {
        const WelcomeBonus* bonus = world.findFirst<WelcomeBonus>();
        const tl::Object* dialog = bonus ? bonus->welcomeBonusDialog.get() : nullptr;
        return SummaryValue(dialog && dialog->activeInHierarchy());
    });
    // A count, not a flag, so two dialogs present at once read as 2.
    s.addField("exit_dialogs",
               [&world] { return SummaryValue(std::int64_t(world.findAll<ExitDialog>().size())); });
    s.addField("ui_animation", [] { return SummaryValue(GameSettings::getIsShowUiAnimation()); });
    s.addField("loading_bar", [&world] {
        const LoadingManager* loading = world.findFirst<LoadingManager>();
        const tl::Text* label = loading ? loading->loadingPercentage.get() : nullptr;
        // This local hides the helper of the same name, which takes an object reference; a text
        // has to be asked through its own object.
        const bool shown = label && label->object().activeInHierarchy();
        return SummaryValue(shown ? label->text() : std::string());
    });
    s.addField("coin_label", [] {
        const CoinManager* wallet = CoinManager::Instance();
        // Only the first label of the list is read. The empty test has to come before front(),
        // which is undefined on an empty list.
        const tl::Text* label = wallet && !wallet->coinsTextWithCountingAnim.empty()
                                    ? wallet->coinsTextWithCountingAnim.front().get()
                                    : nullptr;
        return SummaryValue(label ? label->text() : std::string());
    });
    // Each helper registers its own group of fields, so the calls do not depend on one another's
    // results.
    addSelectionFields(world);
    addLevelFields(world);
    addResultFields(world);
    // The screenshot camera: the number of the last picture and the files of this run.
    s.addField("image_name", [&world] {
        return SummaryValue(
            std::int64_t(world.prefs().getInt(Utilities::ScreenShotScript::IMAGE_NAME, 0)));
    });
    s.addField("shots",
               [] { return SummaryValue(std::int64_t(Utilities::ShotsFolder::written())); });
    s.addField("log_lines", [&world] {
        const ConsoleLogHandler* overlay = world.findFirst<ConsoleLogHandler>();
        const tl::Text* label = overlay ? overlay->textBox.get() : nullptr;
        const std::string text = label ? label->text() : std::string();
        // Counts line ends, not lines: a text of two lines gives 2 when the last one ends in a
        // newline and 1 when it does not. A missing label gives 0.
        return SummaryValue(int(std::count(text.begin(), text.end(), '\n')));
    });
}

}  // namespace AdsPackage
