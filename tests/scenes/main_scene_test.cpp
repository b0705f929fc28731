// The "Main" scene as a whole: its layout, a run that nobody steers, a random tapper, and
// the bot.
#include "scenes/main_scene.h"

#include <gtest/gtest.h>

#include <random>

#include "frontend/character.h"
#include "main/runner_bot.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "services/score_manager.h"

using namespace tl;

namespace {

class MainScene : public ::testing::Test {
  protected:
    explicit MainScene(std::uint64_t seed = 1) : world_(options(seed)) {
        world_.scenes().add(scenes::kMainScene, scenes::buildMainScene);
        world_.loadSceneNow(scenes::kMainScene);
    }
    static WorldOptions options(std::uint64_t seed) {
        WorldOptions o = WorldOptions::quiet();
        o.seed = seed;
        return o;
    }
    void tapOnce() { world_.input().queueTap({960, 700}); }
    // Frames until the first death or the limit; returns the game seconds it took.
    double runUntilDeath(double limitSeconds, const std::function<void()>& beforeFrame = {}) {
        const int deaths = RunStats::totals().deaths;
        const double start = world_.clock().gameTime();
        while (world_.clock().gameTime() - start < limitSeconds &&
               RunStats::totals().deaths == deaths) {
            if (beforeFrame) beforeFrame();
            world_.frame();
        }
        return world_.clock().gameTime() - start;
    }
    World world_;
};

}  // namespace

TEST_F(MainScene, StartsInPrepareWithSixteenSegmentsAndTheChosenAnimal) {
    world_.frame();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getGameState(), GameState::Prepare);
    EXPECT_EQ(world_.findAllWithTag("Trunk").size(), 16u);
    EXPECT_EQ(manager->listTrunk.size(), 16u);
    EXPECT_FLOAT_EQ(manager->position.x, 16.0f);
    PlayerController* player = manager->playerController.get();
    ASSERT_NE(player, nullptr);
    Character* animal = player->object().getInChildren<Character>();
    ASSERT_NE(animal, nullptr);
    EXPECT_FLOAT_EQ(player->blockingRayDistance, animal->obstacleBlockingDistance);
    // The animal stands half a unit above the trunk axis, in the left part of the screen.
    EXPECT_FLOAT_EQ(player->object().position().y, 0.5f);
    Camera* camera = world_.graphics().mainCamera();
    ASSERT_NE(camera, nullptr);
    const Vec3 onScreen = camera->worldToScreen(player->object().position());
    EXPECT_GT(onScreen.x, 0.15f * 1920);
    EXPECT_LT(onScreen.x, 0.45f * 1920);
    EXPECT_GT(onScreen.z, 0);
}

TEST_F(MainScene, ARunWithOnlyTheStartingTapEndsInADeath) {
    world_.frame();
    tapOnce();
    const double took = runUntilDeath(60);
    EXPECT_LT(took, 60) << "nobody steering must die";
    EXPECT_GE(RunStats::totals().deaths, 1);
}

TEST_F(MainScene, WithNoAnswerToTheReviveOfferTheSceneReloadsAfterTwelveSeconds) {
    world_.frame();
    tapOnce();
    runUntilDeath(60);
    const double deathAt = world_.clock().realTime();
    const int runs = RunStats::totals().runs;
    // 2 s to the offer, 8 s of countdown, 2 s to the restart and 0.2 s inside it.
    while (RunStats::totals().runs == runs && world_.clock().realTime() - deathAt < 20)
        world_.frame();
    EXPECT_EQ(RunStats::totals().runs, runs + 1);
    EXPECT_NEAR(world_.clock().realTime() - deathAt, 12.2, 0.1);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->getGameState(), GameState::Prepare);
    EXPECT_EQ(GameManager::GameCount(), 0) << "an offer that runs out does not end a game";
}

TEST_F(MainScene, ARandomTapperDiesWithinAMinute) {
    // Taps at random moments, from a generator of its own (not the game's).
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 taps(seed);
        world_.frame();
        tapOnce();
        const double took = runUntilDeath(60, [&] {
            if (taps() % 20 == 0) tapOnce();
        });
        EXPECT_LT(took, 60) << "tapper seed " << seed;
        world_.runSeconds(13);  // the offer runs out and the scene reloads
        world_.frame();
    }
}

TEST_F(MainScene, TheBotRunsForMinutes) {
    trunkline::RunnerBot bot;
    const double took = runUntilDeath(120, [&] { bot.beforeFrame(world_); });
    EXPECT_GE(took, 120) << "the bot died after " << took << " s";
    EXPECT_GE(Quarnel::ScoreManager::Instance()->HighScore(), 60);
}

TEST(RunnerBot, KnowsWhichSideComesUp) {
    using B = trunkline::RunnerBot;
    EXPECT_EQ(B::sideComingUp(0, 1), B::Up);
    EXPECT_EQ(B::sideComingUp(1, 1), B::Back);
    EXPECT_EQ(B::sideComingUp(2, 1), B::Down);
    EXPECT_EQ(B::sideComingUp(3, 1), B::Forward);
    EXPECT_EQ(B::sideComingUp(1, -1), B::Forward);
    EXPECT_EQ(B::sideComingUp(2, -1), B::Down);
    EXPECT_EQ(B::sideComingUp(3, -1), B::Back);
}
