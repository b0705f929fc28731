// The "Main" scene as a whole: its layout, a run that nobody steers, a random tapper, and
// the bot.
#include "scenes/main_scene.h"

#include <gtest/gtest.h>

#include <random>

#include "frontend/character.h"
#include "main/runner_bot.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "runner/coin_controller.h"
#include "runner/game_manager.h"
#include "runner/origin_shifter.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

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
    GameManager& manager() { return *GameManager::Instance(); }
    Object& carrier() { return *manager().parentPlayer; }
    OriginShifter& shifter() { return *world_.findFirst<OriginShifter>(); }
    int errorLines() {
        int n = 0;
        for (const LogLine& line : world_.log().recent())
            if (line.level == LogLevel::Error) ++n;
        return n;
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

// The count of standing segments the line is topped up by reads as a tag search would, through
// the deaths of random tappers and the scene reloads after them.
TEST_F(MainScene, TheStandingCountIsWhatTheTagSearchFindsAcrossDeathsAndReloads) {
    int checked = 0;
    int mismatches = 0;
    const auto check = [&] {
        GameManager* m = GameManager::Instance();
        if (!m || !m->started()) return;  // a reloaded scene's manager lays its line out first
        ++checked;
        const int found = int(world_.findAllWithTag("Trunk").size());
        if (m->standingSegments() != found && ++mismatches <= 3)
            ADD_FAILURE() << "frame " << world_.clock().frameCount() << ": counted "
                          << m->standingSegments() << ", the search finds " << found;
    };
    const int runs = RunStats::totals().runs;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 taps(seed);
        world_.frame();
        tapOnce();
        runUntilDeath(60, [&] {
            if (taps() % 20 == 0) tapOnce();
            check();
        });
        for (int i = 0; i < 13 * 60; ++i) {  // the offer runs out and the scene reloads
            world_.frame();
            check();
        }
    }
    EXPECT_EQ(RunStats::totals().runs, runs + 3);
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(mismatches, 0);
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

// The bark is picked on the first frame, after the line's first sixteen segments stand.
TEST_F(MainScene, TheFirstLayoutWearsTheBarkPickedForTheRun) {
    world_.frame();
    Renderer* model = manager().trunkTemplate->get<Renderer>();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(manager().listTrunk.size(), 16u);
    for (const auto& segment : manager().listTrunk) {
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->get<Renderer>()->sharedMaterial(), model->sharedMaterial())
            << segment->name() << " at " << segment->position().x;
    }
    // Later segments wear it as well.
    manager().StartGame();
    world_.runSeconds(1);
    EXPECT_EQ(manager().listTrunk.back()->get<Renderer>()->sharedMaterial(),
              model->sharedMaterial());
}

// Coins as the line places them (resting 1.5 units out on a side, facing the axis), on a
// plain segment ahead of the start, held at one height of the bob: the animal takes the one on
// top wherever it is in its bob, and never one on another side.
TEST_F(MainScene, TheAnimalTakesACoinOnTopAtAnyHeightOfItsBobAndNoOtherCoin) {
    struct Case {
        const char* side;
        Vec3 rest;
        Vec3 rotation;
        float bob;
        bool taken;
    };
    const Case cases[] = {
        {"up", {0, 1.5f, 0}, {90, 0, 0}, 0, true},
        {"up", {0, 1.5f, 0}, {90, 0, 0}, 0.25f, true},
        {"up", {0, 1.5f, 0}, {90, 0, 0}, 0.5f, true},
        {"forward", {0, 0, 1.5f}, {180, 0, 0}, 0, false},
        {"forward", {0, 0, 1.5f}, {180, 0, 0}, 0.5f, false},
        {"backward", {0, 0, -1.5f}, {0, 0, 0}, 0.5f, false},
        {"down", {0, -1.5f, 0}, {-90, 0, 0}, 0.5f, false},
    };
    for (const Case& c : cases) {
        world_.loadSceneNow(scenes::kMainScene);
        world_.frame();
        Object* segment = manager().listTrunk[8].get();
        ASSERT_NE(segment, nullptr);
        Object& coin =
            world_.spawn(*manager().coin, segment->position() + c.rest + Vec3(0, c.bob, 0),
                         quatFromEuler(c.rotation));
        coin.setParent(segment);
        coin.get<CoinController>()->setEnabled(false);  // held at that height
        const Ref<Object> ref(coin);
        const int before = Quarnel::CoinManager::Instance()->Coins();
        manager().StartGame();
        const double end = world_.clock().gameTime() + 3;
        while (carrier().position().x < segment->position().x + 0.9f &&
               world_.clock().gameTime() < end)
            world_.frame();
        const std::string what =
            std::string(c.side) + " coin at bob height " + std::to_string(c.bob);
        EXPECT_EQ(!ref.alive(), c.taken) << what;
        EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), before + (c.taken ? 1 : 0)) << what;
    }
}

// Carried back towards the origin, the run looks exactly as it did: everything along the line
// moves by the same whole distance.
TEST_F(MainScene, ShiftingBackMovesTheLineCarrierCameraAndSceneryTogether) {
    world_.frame();
    manager().StartGame();
    world_.runSeconds(3);
    Camera* camera = world_.graphics().mainCamera();
    Object& animal = manager().playerController->object();
    const Vec3 animalOnScreen = camera->worldToScreen(animal.position());
    const float carrierX = carrier().position().x;
    const float cameraX = camera->object().position().x;
    const float nextX = manager().position.x;
    std::vector<std::pair<Ref<Object>, Vec3>> segments;
    for (const auto& ref : manager().listTrunk)
        if (ref) segments.emplace_back(ref, ref->position());
    ASSERT_GT(segments.size(), 30u);
    const Object* scenery = shifter().movedChildren.at(0).get();
    ASSERT_NE(scenery, nullptr);
    const Vec3 cloud = scenery->child(0)->position();

    shifter().shiftDistance = 64;
    shifter().shiftBack();
    EXPECT_EQ(shifter().shifts, 1);
    EXPECT_FLOAT_EQ(carrier().position().x, carrierX - 64);
    EXPECT_FLOAT_EQ(camera->object().position().x, cameraX - 64);
    EXPECT_FLOAT_EQ(manager().position.x, nextX - 64);
    for (const auto& [segment, at] : segments)
        EXPECT_TRUE(near(segment->position(), at - Vec3(64, 0, 0), 1e-4f)) << segment->name();
    EXPECT_TRUE(near(scenery->child(0)->position(), cloud - Vec3(64, 0, 0), 1e-4f));
    const Vec3 after = camera->worldToScreen(animal.position());
    EXPECT_NEAR(after.x, animalOnScreen.x, 1e-2f);
    EXPECT_NEAR(after.y, animalOnScreen.y, 1e-2f);
}

TEST_F(MainScene, TheShiftWaitsForPlainRunning) {
    world_.frame();
    manager().StartGame();
    world_.runSeconds(3);  // the carrier is past x = 16 by now
    ASSERT_GT(carrier().position().x, 16);
    shifter().shiftDistance = 16;
    manager().setGameState(GameState::Paused);
    world_.runFrames(5);
    EXPECT_EQ(shifter().shifts, 0) << "paused";
    manager().setGameState(GameState::Playing);
    world_.frame();
    EXPECT_EQ(shifter().shifts, 1);
    EXPECT_LT(carrier().position().x, 16);
}

// A long run with the shift made small: many shifts, no death, coins taken, nothing reported.
TEST_F(MainScene, TheBotPlaysOnAcrossManyShifts) {
    world_.frame();
    shifter().shiftDistance = 64;
    trunkline::RunnerBot bot;
    float farthest = 0;
    const double took = runUntilDeath(120, [&] {
        bot.beforeFrame(world_);
        farthest = std::max(farthest, carrier().position().x);
    });
    EXPECT_GE(took, 120) << "the bot died after " << took << " s";
    EXPECT_GT(shifter().shifts, 10);
    // A shift may wait half a second for a coin's sparkle to fade.
    EXPECT_LT(farthest, 64 + 11);
    EXPECT_GT(Quarnel::CoinManager::Instance()->Coins(), 0);
    EXPECT_EQ(errorLines(), 0);
}
