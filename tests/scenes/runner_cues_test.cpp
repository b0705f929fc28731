// What the runner shows the player about what can kill: every deadly part the bot plans
// around is in view and not hidden behind the trunk, the turn arrow follows the turning
// direction with one cue per flip, and a hold-up is shown on the edges and by the animal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "frontend/held_up_cue.h"
#include "frontend/turn_indicator.h"
#include "main/runner_bot.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/animal_strain.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "scenes/main_scene.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "tests/support/scripted_run.h"

using namespace tl;

namespace {

// The rendered trunk is a row of round segments of this radius about the line's axis.
constexpr float kTrunkRadius = 0.5f;
// How far ahead the bot plans (RunnerBot's look-ahead).
constexpr float kReach = 7.0f;

// True when the straight line from `eye` to `point` passes through the trunk's round body
// between the line's ends. The trunk stands along x through `axis` (its y and z).
bool behindTrunk(const Vec3& eye, const Vec3& point, const Vec3& axis, float fromX, float toX) {
    // Distance to the axis is measured in the y-z plane: solve |a + s d| = r for s in [0, 1].
    const Vec2 a{eye.y - axis.y, eye.z - axis.z};
    const Vec2 d{point.y - eye.y, point.z - eye.z};
    const float qa = glm::dot(d, d), qb = 2 * glm::dot(a, d);
    const float r = kTrunkRadius - 1e-3f;  // a point lying on the bark itself is not behind it
    const float qc = glm::dot(a, a) - r * r;
    const float disc = qb * qb - 4 * qa * qc;
    if (qa < 1e-12f || disc <= 0) return false;
    const float root = std::sqrt(disc);
    const float s0 = std::max(0.0f, (-qb - root) / (2 * qa));
    const float s1 = std::min(1.0f, (-qb + root) / (2 * qa));
    if (s0 >= s1) return false;
    // The part of the line inside the round body must also lie along the trunk's length.
    const float x0 = eye.x + (point.x - eye.x) * s0, x1 = eye.x + (point.x - eye.x) * s1;
    return std::max(x0, x1) > fromX && std::min(x0, x1) < toX;
}

struct Sighting {
    int parts = 0;   // deadly parts within reach
    int hidden = 0;  // of those, with no point in view
};

// Looks at every deadly part on the segments ahead of the animal within reach, as the main
// camera sees them: a part counts as seen when one of its rendered vertices is on screen and
// the line from the camera to it clears the trunk.
Sighting sightDeadlyParts(World& world, std::vector<std::string>* hiddenNames = nullptr) {
    Sighting out;
    const Camera* camera = world.graphics().mainCamera();
    GameManager* manager = GameManager::Instance();
    if (!camera || !manager || !manager->playerController) return out;
    const float px = manager->playerController->object().position().x;
    const Vec3 eye = camera->object().position();
    const Vec3 axis = manager->object().position();
    float fromX = 1e9f, toX = -1e9f;
    for (Object* segment : world.findAllWithTag("Trunk")) {
        fromX = std::min(fromX, segment->position().x - 0.5f);
        toX = std::max(toX, segment->position().x + 0.5f);
    }
    const float w = float(world.graphics().screenWidth());
    const float h = float(world.graphics().screenHeight());
    for (Object* part : world.findAllWithTag("Branch")) {
        const Object* segment = part->parent();
        while (segment && !segment->compareTag("Trunk")) segment = segment->parent();
        if (!segment) continue;
        const float x = segment->position().x;
        if (x <= px || x > px + kReach) continue;
        ++out.parts;
        bool seen = false;
        for (const Renderer* r : part->getAllInChildren<Renderer>()) {
            if (!r->mesh()) continue;
            const Mat4& toWorld = r->object().localToWorld();
            for (const Vec3& v : r->mesh()->positions()) {
                const Vec3 p = Vec3(toWorld * glm::vec4(v, 1));
                const Vec3 s = camera->worldToScreen(p);
                if (s.z <= 0 || s.x < 0 || s.x > w || s.y < 0 || s.y > h) continue;
                if (behindTrunk(eye, p, axis, fromX, toX)) continue;
                seen = true;
                break;
            }
            if (seen) break;
        }
        if (!seen) {
            ++out.hidden;
            if (hiddenNames) hiddenNames->push_back(part->name());
            if (getenv("DBGALL") || hiddenNames)
                std::cout << "DBG hidden " << manager->playerController->isRotatingTrunk << "  "
                          << part->name() << " dx " << x - px << " fwd " << part->forward().x << ","
                          << part->forward().y << "," << part->forward().z << " scale "
                          << part->localScale().z << " y " << part->localScale().y << std::endl;
        }
    }
    return out;
}

class RunnerCues : public ::testing::Test {
  protected:
    RunnerCues() : world_(options()) {
        world_.scenes().add(scenes::kMainScene, scenes::buildMainScene);
        world_.loadSceneNow(scenes::kMainScene);
    }
    static WorldOptions options() {
        WorldOptions o = WorldOptions::quiet();
        o.seed = 3;
        return o;
    }
    PlayerController& player() { return *GameManager::Instance()->playerController; }
    TurnIndicator& indicator() { return *world_.findFirst<TurnIndicator>(); }
    HeldUpCue& heldUpCue() { return *world_.findFirst<HeldUpCue>(); }
    AnimalStrain& strain() { return *world_.findFirst<AnimalStrain>(); }
    GameState state() { return GameManager::Instance()->getGameState(); }

    World world_;
};

}  // namespace

// The geometric test itself on a trunk at the origin seen from the side and above.
TEST(BehindTrunk, TellsPointsInFrontOfAboveAndBehindTheTrunk) {
    const Vec3 eye{0, 3, -8};
    const Vec3 axis{0, 0, 0};
    EXPECT_FALSE(behindTrunk(eye, {0, 0, -0.6f}, axis, -50, 50)) << "the near side";
    EXPECT_FALSE(behindTrunk(eye, {0, 0.8f, 0}, axis, -50, 50)) << "above the top";
    EXPECT_TRUE(behindTrunk(eye, {0, 0, 0.8f}, axis, -50, 50)) << "low on the far side";
    EXPECT_TRUE(behindTrunk(eye, {0, -0.2f, 0.55f}, axis, -50, 50)) << "on the far bark";
    EXPECT_FALSE(behindTrunk(eye, {0, 0, 0.8f}, axis, 5, 50)) << "past the line's end";
}

class RunnerCuesSeed : public ::testing::TestWithParam<int> {};

// Five minutes of the bot: at every tap it decides on, each deadly part it plans around shows
// at least one point to the camera.
TEST_P(RunnerCuesSeed, EveryDeadlyPartWithinReachIsInViewAtEveryTapDecision) {
    WorldOptions o = WorldOptions::quiet();
    o.seed = std::uint64_t(GetParam());
    World world(o);
    world.scenes().add(scenes::kMainScene, scenes::buildMainScene);
    world.loadSceneNow(scenes::kMainScene);
    trunkline::RunnerBot bot;
    int decisions = 0, decisionsWithHidden = 0, frames = 0, framesWithHidden = 0;
    Sighting atDecisions, everyFrame, lineStill;
    std::vector<std::string> hiddenNames;
    while (world.clock().gameTime() < 300) {
        bot.beforeFrame(world);
        if (GameManager::Instance()->getGameState() == GameState::Playing) {
            const bool decided = bot.lastTapFrame() == world.clock().frameCount();
            const Sighting s = sightDeadlyParts(world, decided ? &hiddenNames : nullptr);
            ++frames;
            everyFrame.parts += s.parts;
            everyFrame.hidden += s.hidden;
            if (s.hidden > 0) ++framesWithHidden;
            if (!GameManager::Instance()->playerController->isRotatingTrunk) {
                lineStill.parts += s.parts;
                lineStill.hidden += s.hidden;
            }
            if (decided) {
                ++decisions;
                atDecisions.parts += s.parts;
                atDecisions.hidden += s.hidden;
                if (s.hidden > 0) ++decisionsWithHidden;
            }
        }
        world.frame();
    }
    std::cout << "seed " << GetParam() << ": tap decisions " << decisions << ", with a hidden part "
              << decisionsWithHidden << "; parts in reach " << atDecisions.parts << ", hidden "
              << atDecisions.hidden << " | playing frames " << frames << ", with a hidden part "
              << framesWithHidden << "; parts " << everyFrame.parts << ", hidden "
              << everyFrame.hidden << ", hidden outside turns " << lineStill.hidden << std::endl;
    EXPECT_GT(decisions, 100);
    EXPECT_GT(atDecisions.parts, decisions) << "the reach must hold parts to look at";
    EXPECT_EQ(atDecisions.hidden, 0)
        << "first hidden: " << (hiddenNames.empty() ? "" : hiddenNames[0]);
    // Only a part swinging through the back of the trunk during a quarter turn may be out of
    // sight for a moment; whenever the line stands still, all of them show.
    EXPECT_EQ(lineStill.hidden, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunnerCuesSeed, ::testing::Range(1, 6));

// Five minutes of the bot across deaths and reloads: whenever the run's screens are up the
// arrow shows the direction the next tap turns, and every reversal (on a multiple of
// changeRotateDirectionScore) flashes and sounds once, at the moment it happens.
TEST_F(RunnerCues, TheTurnArrowFollowsTheTurningDirectionAndEachFlipIsAnnouncedOnce) {
    trunkline::RunnerBot bot;
    const GameManager* lifetime = nullptr;
    int lastDirection = 0, flips = 0, allFlips = 0, flashFrames = 0;
    while (world_.clock().gameTime() < 300) {
        bot.beforeFrame(world_);
        world_.frame();
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        if (manager != lifetime) {  // a reloaded scene starts its own count
            lifetime = manager;
            lastDirection = 0;
            flips = 0;
        }
        const int direction = player().dirRotate.x < 0 ? -1 : 1;
        TurnIndicator& arrow = indicator();
        if (lastDirection != 0 && direction != lastDirection) {
            ++flips;
            ++allFlips;
            const int score = Quarnel::ScoreManager::Instance()->Score();
            EXPECT_EQ(score % manager->changeRotateDirectionScore, 0) << "flip at " << score;
            EXPECT_TRUE(arrow.flashing());
            ASSERT_TRUE(arrow.flash);
            EXPECT_TRUE(arrow.flash->object().activeInHierarchy());
            EXPECT_EQ(Quarnel::SoundManager::Instance()->turnFlip.simultaneousPlayCount, 1);
        }
        lastDirection = direction;
        ASSERT_EQ(arrow.flipCues(), flips) << "at " << world_.clock().gameTime() << " s";
        if (arrow.flashing()) ++flashFrames;
        const GameState s = state();
        const bool runScreens =
            s == GameState::Playing || s == GameState::Paused || s == GameState::Revive;
        ASSERT_EQ(arrow.shown(), runScreens) << gameStateName(s);
        if (runScreens) {
            ASSERT_EQ(arrow.shownDirection(), direction);
            ASSERT_EQ(arrow.arrow->text(), direction > 0 ? "\u2191" : "\u2193");
        }
    }
    EXPECT_GE(allFlips, 8);
    // Each flash lasts its 0.6 s (36 frames at 60 per second), then goes.
    EXPECT_NEAR(flashFrames, allFlips * 36, allFlips * 2);
}

// Nobody steers: the animal runs into a branch and stands held up until the camera leaves it
// behind. The edge glow and the strain are on exactly in the frames of the hold-up, the glow
// grows while it lasts, and both are gone in the frame the run ends.
TEST_F(RunnerCues, AHoldUpShowsOnTheEdgesAndInTheAnimalExactlyWhileItLasts) {
    world_.frame();
    world_.input().queueTap({960, 700});
    Object* animal = nullptr;
    Vec3 rest{0, 0, 0};
    int heldFrames = 0, movedFrames = 0, framesAfterDeath = 0;
    float lastStrength = 0, firstStrength = 0;
    while (framesAfterDeath < 30 && world_.clock().gameTime() < 60) {
        world_.frame();
        if (!animal) {
            animal = &player().object().getInChildren<Animator>()->object();
            rest = animal->localPosition();
        }
        const bool held = state() == GameState::Playing && player().isBlockedByBranch;
        ASSERT_EQ(heldUpCue().showing(), held) << "at " << world_.clock().gameTime() << " s";
        ASSERT_EQ(heldUpCue().glow->activeInHierarchy(), held);
        ASSERT_EQ(strain().straining(), held);
        if (held) {
            const float k = heldUpCue().strength();
            if (heldFrames == 0) firstStrength = k;
            EXPECT_GE(k, lastStrength);
            lastStrength = k;
            ++heldFrames;
            if (glm::length(animal->localPosition() - rest) > 1e-3f) ++movedFrames;
        } else {
            EXPECT_LT(glm::length(animal->localPosition() - rest), 1e-6f) << "back at rest";
        }
        if (state() != GameState::Playing) ++framesAfterDeath;
    }
    ASSERT_GT(framesAfterDeath, 0) << "the unsteered animal must die";
    EXPECT_GT(heldFrames, 20) << "it dies held up, not from the side";
    EXPECT_GT(movedFrames, heldFrames / 2) << "the animal strains visibly";
    EXPECT_FLOAT_EQ(firstStrength, heldUpCue().startStrength) << "at once, not faded in";
    EXPECT_FLOAT_EQ(lastStrength, 1.0f) << "full by the time the camera leaves it";
    EXPECT_EQ(heldUpCue().strength(), 0.0f);
    // The strips are drawn at the strength: the innermost fades least.
    const HeldUpCue::Strip& edge = heldUpCue().strips.front();
    EXPECT_GT(edge.alpha, heldUpCue().strips.back().alpha);
}

// Through the program: scripts wait for the cues by name and the summary tells their state.
class RunnerCuesScript : public testsupport::ScriptedRun {};

TEST_F(RunnerCuesScript, TheSummaryShowsTheArrowAndTheHoldUp) {
    const std::string running = play("Main", "?TapToStart click TapToStart\n+0.5 quit\n", 5);
    EXPECT_EQ(text(running, "turn_arrow"), "\"up\"") << running;
    EXPECT_EQ(text(running, "held_up_cue"), "false");
    EXPECT_EQ(text(running, "animal_strain"), "false");
    EXPECT_EQ(number(running, "turn_flips"), 0);

    const std::string held = play("Main", "?TapToStart click TapToStart\n?HeldUpCue quit\n", 30);
    EXPECT_EQ(text(held, "held_up_cue"), "true") << held;
    EXPECT_EQ(text(held, "animal_strain"), "true");
    EXPECT_GE(number(held, "held_up_glow"), 0.4);
    EXPECT_EQ(text(held, "state"), "\"Playing\"");

    const std::string start = play("Main", "+0.5 quit\n", 5);
    EXPECT_EQ(text(start, "turn_arrow"), "\"\"") << "not on the start screen";
}
