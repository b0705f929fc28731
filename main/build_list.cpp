/*
 * Supplies the runner with the game's own content: the scenes it can load, the bot for --autoplay
 * and the game's values for the run summary. Scenes are handed over as builder functions, so
 * registering them needs no World. The summary fields are callbacks that run when the summary is
 * written, not when they are added, so they report the state at the end of a run. Singletons are
 * therefore looked up inside the callbacks and checked for null, because the scene loaded by then
 * may not have them.
 */
#include "main/build_list.h"

#include <cmath>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "frontend/character_scroller.h"
#include "frontend/cue_summary.h"
#include "frontend/daily_reward_controller.h"
#include "frontend/revive_handler.h"
#include "frontend/screenshot_sharer.h"
#include "frontend/ui_manager.h"
#include "levelmode/game_controller.h"
#include "levelmode/vehicle_controller.h"
#include "main/scene_bot.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "runner/game_manager.h"
#include "runner/line_survey.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "scenes/character_selection_scene.h"
#include "scenes/main_scene.h"
#include "scenes/menu_scenes.h"
#include "scenes/selection_scenes.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "shell/shell_summary.h"

namespace trunkline {

namespace {

// How far ahead of the animal the summary counts branches and hurdles.
constexpr float kHazardReach = 50;

}  // namespace

void registerScenes(tl::SceneRegistry& scenes) {
    // The shell's scenes come first: the app opens in its start-up loading scene.
    scenes::registerMenuScenes(scenes);
    scenes::registerSelectionScenes(scenes);
    // The builder is passed, not called: runApp fills the registry before the World exists and
    // copies it in afterwards.
    scenes.add(scenes::kMainScene, scenes::buildMainScene);
    scenes.add(scenes::kCharacterSelectionScene, scenes::buildCharacterSelectionScene);
}

// The caller owns the bot. The result is never null, so with this bot --autoplay does not reach
// runApp's message about a missing one.
std::unique_ptr<Bot> makeBot() {
    return std::make_unique<SceneBot>();
}

// Needs a live World, and some callbacks keep a reference to it. That holds because they are
// stored in that World's own summary and read before it is destroyed.
void addSummaryFields(tl::World& world) {
    using tl::SummaryValue;
    AdsPackage::addShellSummaryFields(world);
    tl::Summary& s = world.summary();
    // Without a ScoreManager this reads 0, the same as a real score of 0.
    s.addField("score", [] {
        auto* m = Quarnel::ScoreManager::Instance();
        return SummaryValue(std::int64_t(m ? m->Score() : 0));
    });
    s.addField("best", [] {
        auto* m = Quarnel::ScoreManager::Instance();
        return SummaryValue(std::int64_t(m ? m->HighScore() : 0));
    });
    s.addField("coins", [] {
        auto* m = Quarnel::CoinManager::Instance();
        return SummaryValue(std::int64_t(m ? m->Coins() : 0));
    });
    // Deaths and runs come from static totals, so they need no manager and can be read from
    // whichever scene is loaded.
    s.addField("deaths", [] { return SummaryValue(std::int64_t(RunStats::totals().deaths)); });
    s.addField("runs", [] { return SummaryValue(std::int64_t(RunStats::totals().runs)); });
    s.addField("state", [] {
        auto* m = GameManager::Instance();
        return SummaryValue(std::string(m ? gameStateName(m->getGameState()) : ""));
    });
    // Follows manager, player and parent controller in turn; a missing link anywhere gives 0
    // instead of a null dereference.
    s.addField("speed", [] {
        auto* m = GameManager::Instance();
        PlayerController* p = m ? m->playerController.get() : nullptr;
        ParentPlayerController* c = p ? p->parentPlayerController.get() : nullptr;
        return SummaryValue(double(c ? c->parentPlayerMovingSpeed : 0));
    });
    s.addField("game_count", [] { return SummaryValue(std::int64_t(GameManager::GameCount())); });
    s.addField("revives", [] { return SummaryValue(std::int64_t(ReviveHandler::Revives())); });
    s.addField("revive_offers",
               [] { return SummaryValue(std::int64_t(UIManager::ReviveOffers())); });
    // Reads the stored preference rather than the CoinManager instance behind "coins", so it works
    // without one; a key not yet saved counts as 0.
    s.addField("total_gems", [&world] {
        return SummaryValue(
            std::int64_t(world.prefs().getInt(Quarnel::CoinManager::TOTAL_GEMS, 0)));
    });
    s.addField("next_reward", [&world] {
        return SummaryValue(
            world.prefs().getString(Quarnel::DailyRewardController::NextRewardTimePPK, ""));
    });
    s.addField("reward_caption", [] {
        const UIManager* ui = UIManager::Instance();
        const tl::Text* caption = ui ? ui->dailyRewardBtnText.get() : nullptr;
        return SummaryValue(caption ? caption->text() : std::string());
    });
    s.addField("muted", [] {
        auto* sound = Quarnel::SoundManager::Instance();
        return SummaryValue(bool(sound && sound->IsMuted()));
    });
    s.addField("master_volume",
               [&world] { return SummaryValue(double(world.audio().masterVolume())); });
    s.addField("time_scale", [&world] { return SummaryValue(double(world.clock().timeScale())); });
    // Counts objects in the world by their tag, while "list_trunk" gives the size of the manager's
    // own list, so the two can be compared.
    s.addField("segments", [&world] {
        return SummaryValue(std::int64_t(world.findAllWithTag("Trunk").size()));
    });
    s.addField("list_trunk", [] {
        auto* m = GameManager::Instance();
        return SummaryValue(std::int64_t(m ? m->listTrunk.size() : 0));
    });
    s.addField("lead", [] {
        auto* m = GameManager::Instance();
        // Rounded to one decimal: a lead of 12.34 becomes 123.4, then 123, then 12.3.
        return SummaryValue(double(m ? std::round(LineSurvey::lead(*m) * 10) / 10 : 0));
    });
    s.addField("hazards_ahead", [] {
        auto* m = GameManager::Instance();
        return SummaryValue(std::int64_t(m ? LineSurvey::hazardsAhead(*m, kHazardReach) : 0));
    });
    s.addField("animation", [] {
        auto* m = GameManager::Instance();
        PlayerController* p = m ? m->playerController.get() : nullptr;
        const tl::Animator* a = p ? p->object().getInChildren<tl::Animator>() : nullptr;
        if (!a) return SummaryValue(std::string());
        // The animal's state, and whether its playback stands still.
        return SummaryValue(a->currentStateName() + (a->speed == 0 ? " (stopped)" : ""));
    });
    addCueSummaryFields(world);
    s.addField("coins_placed",
               [] { return SummaryValue(std::int64_t(GameManager::CoinsPlaced())); });
    s.addField("captured", [] {
        const Quarnel::ScreenshotSharer* sharer = Quarnel::ScreenshotSharer::Instance();
        const tl::Picture* shot = sharer ? sharer->CapturedScreenshot().get() : nullptr;
        // A missing sharer, no picture and an empty picture all read "none"; a 1280 by 720 capture
        // reads "1280x720".
        if (!shot || shot->empty()) return SummaryValue(std::string("none"));
        return SummaryValue(std::to_string(shot->width()) + "x" + std::to_string(shot->height()));
    });
    // The saved choice, 0 when nothing is stored. "animal" below instead looks at the Character
    // found under the player's object, so it is empty where there is no player.
    s.addField("character", [&world] {
        return SummaryValue(
            std::int64_t(world.prefs().getInt(CharacterManager::CURRENT_CHARACTER_KEY, 0)));
    });
    s.addField("animal", [] {
        auto* m = GameManager::Instance();
        PlayerController* p = m ? m->playerController.get() : nullptr;
        const Character* c = p ? p->object().getInChildren<Character>() : nullptr;
        return SummaryValue(std::string(c ? characterAnimalName(c->characterAnimal) : ""));
    });
    // What the game-fail dialog shows; empty and false while it is closed.
    const auto openFailDialog = []() -> const UIManager* {
        const UIManager* ui = UIManager::Instance();
        // Returns the manager rather than the dialog, so that callers can reach its text fields;
        // null stands for a closed dialog.
        return ui && ui->gameFailDialog && ui->gameFailDialog->activeInHierarchy() ? ui : nullptr;
    };
    const auto shownText = [](const tl::Ref<tl::Text>& line) {
        return SummaryValue(line ? line->text() : std::string());
    };
    // Captures by copy because the callback outlives this function; a reference to the local
    // helper lambdas would dangle by the time the summary is read.
    s.addField("fail_score", [=] {
        const UIManager* ui = openFailDialog();
        // The empty Ref gives both branches the same type and makes shownText return an empty
        // string.
        return shownText(ui ? ui->gameFailScoreText : tl::Ref<tl::Text>());
    });
    s.addField("fail_best", [=] {
        const UIManager* ui = openFailDialog();
        return shownText(ui ? ui->gameFailBestText : tl::Ref<tl::Text>());
    });
    s.addField("fail_new_best", [=] {
        const UIManager* ui = openFailDialog();
        // True needs both the open dialog and its new-best object to be active.
        return SummaryValue(ui && ui->gameFailNewBest && ui->gameFailNewBest->activeInHierarchy());
    });
    // What the driver of a level holds (keys or on-screen controls) and where the front
    // wheels point; empty and 0 outside a level.
    const auto driver = []() -> const VehicleController* {
        const GameController* level = GameController::Instance();
        const tl::Object* car = level ? level->vehicle() : nullptr;
        // Null when there is no level, no vehicle or no VehicleController on it; the two fields
        // below rely on that single check.
        return car ? car->get<VehicleController>() : nullptr;
    };
    s.addField("drive_input", [=] {
        const VehicleController* d = driver();
        if (!d) return SummaryValue(std::string());
        const VehicleController::DriveInput in = d->input();
        std::string held;
        // The names come in this fixed order, not the order of pressing: gas and right held
        // together read "gas+right".
        for (const auto& [on, name] : {std::pair{in.gas, "gas"}, std::pair{in.brake, "brake"},
                                       std::pair{in.left, "left"}, std::pair{in.right, "right"}})
            if (on) {
                if (!held.empty()) held += '+';
                held += name;
            }
        return SummaryValue(held);
    });
    s.addField("steering", [=] {
        const VehicleController* d = driver();
        // Degrees to one decimal, positive to the right: -12.34 reads -12.3. This is the wheels'
        // smoothed turn, so it can differ from 0 while "drive_input" names no direction.
        return SummaryValue(double(d ? std::round(d->steering() * 10) / 10 : 0));
    });
    // The control the keyboard and pad focus is on ("" while it is hidden), and the pad.
    s.addField("focus", [&world] {
        const tl::Selectable* focused = world.ui().focus().focused();
        return SummaryValue(focused ? focused->object().name() : std::string());
    });
    s.addField("pad_connected", [&world] { return SummaryValue(world.input().padConnected()); });
}

}  // namespace trunkline
