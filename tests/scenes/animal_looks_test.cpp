// How the animals come across from the game camera in "Main": big enough to tell apart, and
// a blocked animal still on screen long enough for a tap to free it.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "scenes/main_scene.h"

using namespace tl;

namespace {

// Brings up "Main" with the chosen animal and a fixed seed, so a run can be repeated. The caller
// owns the World, and each call gives a new one with its own prefs and clock.
std::unique_ptr<World> mainWorld(int animal, std::uint64_t seed = 1) {
    WorldOptions o = WorldOptions::quiet();
    o.seed = seed;
    auto w = std::make_unique<World>(o);
    w->prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, animal);
    w->scenes().add(scenes::kMainScene, scenes::buildMainScene);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(w->loadSceneNow(scenes::kMainScene));
    w->frame();
    return w;
}

// The animal's box on screen, in pixels: every rendered part of it, legs included.
struct ScreenBox {
    // The edges start inside out, so the first corner measured sets all four. If nothing is
    // measured, the height stays hugely negative and can't pass for a size.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

// Leaves the name untouched when there is no player or no animal under it, so callers must check
// it before they trust the box.
ScreenBox animalOnScreen(World& w, std::string& name) {
    ScreenBox box;
    const PlayerController* player = GameManager::Instance()->playerController.get();
    const Character* animal = player ? player->object().getInChildren<Character>() : nullptr;
    if (!animal) return box;
    name = animal->object().name();
    const Camera* camera = w.graphics().mainCamera();
    for (const Renderer* r : animal->object().getAllInChildren<Renderer>()) {
        const Bounds b = r->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number choose max or min on each axis: 5 is binary 101,
            // which takes max x, min y and max z.
            const Vec3 at{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                          corner & 4 ? b.max().z : b.min().z};
            const Vec3 s = camera->worldToScreen(at);
            box.left = std::min(box.left, s.x);
            box.right = std::max(box.right, s.x);
            box.bottom = std::min(box.bottom, s.y);
            box.top = std::max(box.top, s.y);
        }
    }
    return box;
}

}  // namespace

TEST(AnimalLooks, EveryAnimalIsBigEnoughToTellApartAndWhollyOnScreen) {
    for (int i = 0; i < 9; ++i) {
        std::unique_ptr<World> w = mainWorld(i);
        ASSERT_NE(GameManager::Instance(), nullptr);
        std::string name;
        const ScreenBox box = animalOnScreen(*w, name);
        const float width = float(w->graphics().screenWidth());
        const float height = float(w->graphics().screenHeight());
        // Must come before the measurements, since a missing animal leaves the box inside out.
        ASSERT_FALSE(name.empty()) << "no animal for index " << i;
        // The smallest animals stand about a tenth of the screen tall.
        EXPECT_GT(box.top - box.bottom, 0.09f * height) << name;
        EXPECT_GT(box.right - box.left, 0.05f * width) << name;
        EXPECT_GT(box.left, 0) << name;
        EXPECT_LT(box.right, width) << name;
        EXPECT_GT(box.bottom, 0) << name;
        EXPECT_LT(box.top, height) << name;
    }
}

TEST(AnimalLooks, ABlockedAnimalStaysOnScreenForMostOfASecond) {
    // Only the starting tap: on these seeds the animal runs into a branch ahead and stops.
    for (std::uint64_t seed : {1u, 5u, 8u}) {
        std::unique_ptr<World> w = mainWorld(0, seed);
        const PlayerController* player = GameManager::Instance()->playerController.get();
        ASSERT_NE(player, nullptr);
        w->input().queueTap({960, 700});
        // The totals are static and may hold deaths from an earlier seed, so the loop waits for a
        // change from this count, not for a fixed number.
        const int deaths = RunStats::totals().deaths;
        double blockedAt = -1;
        // The 30 second limit ends a run in which the animal never dies; the assertions below then
        // report the seed.
        while (w->clock().gameTime() < 30 && RunStats::totals().deaths == deaths) {
            w->frame();
            // Only the first block is timed, because the value is no longer negative afterwards.
            if (blockedAt < 0 && player->isBlockedByBranch) blockedAt = w->clock().gameTime();
        }
        ASSERT_GT(blockedAt, 0) << "seed " << seed << ": never blocked";
        ASSERT_GT(RunStats::totals().deaths, deaths) << "seed " << seed;
        // The loop stops on the frame that counts the death, so the clock still reads that moment:
        // blocked at 4.0 and dead at 4.8 gives 0.8, inside the limits.
        const double onScreen = w->clock().gameTime() - blockedAt;
        EXPECT_GT(onScreen, 0.6) << "seed " << seed;
        EXPECT_LT(onScreen, 1.0) << "seed " << seed;
    }
}
