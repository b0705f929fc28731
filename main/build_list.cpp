#include "main/build_list.h"

#include "main/runner_bot.h"
#include "platform/core/world.h"
#include "runner/game_manager.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "scenes/main_scene.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"

namespace trunkline {

void registerScenes(tl::SceneRegistry& scenes) {
    scenes.add(scenes::kMainScene, scenes::buildMainScene);
}

std::unique_ptr<Bot> makeBot() {
    return std::make_unique<RunnerBot>();
}

void addSummaryFields(tl::World& world) {
    using tl::SummaryValue;
    tl::Summary& s = world.summary();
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
    s.addField("deaths", [] { return SummaryValue(std::int64_t(RunStats::totals().deaths)); });
    s.addField("runs", [] { return SummaryValue(std::int64_t(RunStats::totals().runs)); });
    s.addField("state", [] {
        auto* m = GameManager::Instance();
        return SummaryValue(std::string(m ? gameStateName(m->getGameState()) : ""));
    });
    s.addField("speed", [] {
        auto* m = GameManager::Instance();
        PlayerController* p = m ? m->playerController.get() : nullptr;
        ParentPlayerController* c = p ? p->parentPlayerController.get() : nullptr;
        return SummaryValue(double(c ? c->parentPlayerMovingSpeed : 0));
    });
    s.addField("time_scale", [&world] { return SummaryValue(double(world.clock().timeScale())); });
    s.addField("segments", [&world] {
        return SummaryValue(std::int64_t(world.findAllWithTag("Trunk").size()));
    });
    s.addField("list_trunk", [] {
        auto* m = GameManager::Instance();
        return SummaryValue(std::int64_t(m ? m->listTrunk.size() : 0));
    });
}

}  // namespace trunkline
