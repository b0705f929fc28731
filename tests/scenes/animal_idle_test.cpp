// The animals standing between runs: the idle variations their RandomBehavior picks, feet
// that stay on the ground through every one, and "Run", "Die" and "Idle" as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/time/random.h"
#include "runner/random_behavior.h"
#include "scenes/characters.h"

using namespace tl;

namespace {

// The index of a variation state in scenes::kIdleVariationStates, or -1.
int variationIndex(const std::string& state) {
    const auto& names = scenes::kIdleVariationStates;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (state == names[i]) return int(i);
    return -1;
}

// One animal of the catalogue standing on its own in a World.
class StandingAnimal {
  public:
    explicit StandingAnimal(std::size_t animal, std::uint64_t seed = 1) : world_(options(seed)) {
        const std::vector<Ref<Object>> templates = scenes::characterTemplates(world_);
        root_ = &world_.spawn(*templates.at(animal).get(), {0, 0, 0}, Quat(1, 0, 0, 0));
        animator_ = root_->get<Animator>();
    }

    World& world() { return world_; }
    Object& root() { return *root_; }
    Animator& animator() { return *animator_; }
    Object& model() { return *root_->child(0); }

    // A state the animator entered, and the variation drawn when it did.
    struct Entry {
        std::string state;
        int variation;
    };
    // Frames for `seconds`, noting every change of state.
    std::vector<Entry> stand(double seconds, const std::function<void()>& eachFrame = {}) {
        std::vector<Entry> entries;
        const double until = world_.clock().gameTime() + seconds;
        while (world_.clock().gameTime() < until) {
            world_.frame();
            const std::string& state = animator_->currentStateName();
            if (entries.empty() || entries.back().state != state ||
                animator_->normalizedTime() < lastTime_)
                entries.push_back({state, animator_->getInteger(scenes::kIdleVariation)});
            lastTime_ = animator_->normalizedTime();
            if (eachFrame) eachFrame();
        }
        return entries;
    }

  private:
    static WorldOptions options(std::uint64_t seed) {
        WorldOptions o = WorldOptions::quiet();
        o.seed = seed;
        return o;
    }

    World world_;
    Object* root_ = nullptr;
    Animator* animator_ = nullptr;
    float lastTime_ = 0;
};

std::vector<int> drawsOf(const std::vector<StandingAnimal::Entry>& entries) {
    std::vector<int> draws;
    for (const auto& e : entries)
        if (e.state == "Idle") draws.push_back(e.variation);
    return draws;
}

}  // namespace

TEST(AnimalIdle, TheControllerDrawsItsVariationThroughARandomBehavior) {
    const auto controller = scenes::animalController();
    const RandomBehavior* behaviour = nullptr;
    for (const auto& b : controller->behaviours())
        if (auto* r = dynamic_cast<const RandomBehavior*>(b.get())) behaviour = r;
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->Parameter, scenes::kIdleVariation);
    EXPECT_EQ(behaviour->Range, int(scenes::kIdleVariationStates.size()) + 1);
}

// Every stay in "Idle" is an entry of the machine, so the behaviour draws; after two seconds
// the drawn variation plays (1 stands on), then the animal is back in "Idle".
TEST(AnimalIdle, AStandingAnimalPlaysTheVariationsItsBehaviourDraws) {
    StandingAnimal stag(0);
    const auto entries = stag.stand(60);
    ASSERT_GT(entries.size(), 10u);
    EXPECT_EQ(entries.front().state, "Idle");

    std::set<std::string> played;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const auto& e = entries[i];
        const auto& next = entries[i + 1];
        ASSERT_GE(e.variation, 1) << i;
        ASSERT_LE(e.variation, 4) << i;
        if (e.state == "Idle") {
            // The drawn number picks what follows.
            const std::string expected =
                e.variation == 1 ? "Idle" : scenes::kIdleVariationStates[e.variation - 2];
            EXPECT_EQ(next.state, expected) << "entry " << i << " drew " << e.variation;
        } else {
            ASSERT_GE(variationIndex(e.state), 0) << e.state;
            EXPECT_EQ(next.state, "Idle") << "after " << e.state;
            // The number is written only when the machine is entered.
            EXPECT_EQ(e.variation, variationIndex(e.state) + 2);
            played.insert(e.state);
        }
    }
    EXPECT_GE(played.size(), 2u) << "a minute of standing shows more than one variation";
}

TEST(AnimalIdle, TheDrawsRepeatWithTheSeedAndLeaveTheGamesOwnDrawsAlone) {
    std::vector<int> first, again, other;
    {
        StandingAnimal stag(0, 7);
        first = drawsOf(stag.stand(40));
        // Nothing else in this World draws: its own generator was never touched.
        Random untouched(7);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stag.world().random().range(0, 1 << 30), untouched.range(0, 1 << 30));
    }
    {
        StandingAnimal stag(0, 7);
        again = drawsOf(stag.stand(40));
    }
    {
        StandingAnimal stag(0, 8);
        other = drawsOf(stag.stand(40));
    }
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 2u);
}

// The feet of every animal stay where they stand (turning with the body when it looks
// around), and no leg grows or folds up.
TEST(AnimalIdle, FeetStayOnTheGroundThroughEveryVariation) {
    for (std::size_t animal = 0; animal < 9; ++animal) {
        StandingAnimal a(animal, 3);
        const float scale = a.model().localScale().x;
        std::set<std::string> seen;
        int badFrames = 0;
        a.stand(60, [&] {
            const std::string& state = a.animator().currentStateName();
            seen.insert(state);
            const float yaw = state == scenes::kIdleVariationStates[0] ? 1.0f : 0.0f;
            for (std::size_t i = 0; i < a.model().childCount(); ++i) {
                const Object& leg = *a.model().child(i);
                const Vec3 hip = leg.localPosition();
                const Vec3 foot = leg.transformPoint({0, -hip.y, 0});
                const Vec3 rest = scale * Vec3(hip.x, 0, hip.z);
                const float length = leg.localScale().y;
                bool good = std::abs(foot.y) < 1e-3f && length > 0.7f && length < 1.05f;
                if (yaw > 0) {
                    // Turned about the upright axis through the animal's middle.
                    good = good && std::abs(glm::length(Vec2(foot.x, foot.z)) -
                                            glm::length(Vec2(rest.x, rest.z))) < 1e-3f;
                } else {
                    good = good && glm::length(foot - rest) < 1e-3f;
                }
                if (!good && badFrames++ < 3)
                    ADD_FAILURE() << a.root().name() << " in " << state << " at "
                                  << a.animator().normalizedTime() << ": leg " << i << " foot ("
                                  << foot.x << ", " << foot.y << ", " << foot.z << "), rest ("
                                  << rest.x << ", 0, " << rest.z << "), length " << length;
            }
        });
        int variations = 0;
        for (const auto* name : scenes::kIdleVariationStates) variations += seen.count(name);
        EXPECT_GE(variations, 2) << a.root().name();
    }
}

// Whatever the animal was doing, "Run" and "Die" take over at once, and "Idle" played by name
// starts the standing again.
TEST(AnimalIdle, RunDieAndIdleByNameTakeOverFromEveryVariation) {
    for (const char* variation : scenes::kIdleVariationStates) {
        StandingAnimal stag(0, 5);
        Animator& animator = stag.animator();
        for (int i = 0; i < 60 * 120 && animator.currentStateName() != variation; ++i)
            stag.world().frame();
        ASSERT_EQ(animator.currentStateName(), variation) << "never played";
        stag.world().runFrames(20);  // well into it
        ASSERT_EQ(animator.currentStateName(), variation);

        animator.setBool("Run", true);
        stag.world().frame();
        EXPECT_EQ(animator.currentStateName(), "Run") << "from " << variation;
        for (std::size_t i = 0; i < stag.model().childCount(); ++i)
            EXPECT_EQ(stag.model().child(i)->localScale(), Vec3(1, 1, 1)) << "leg " << i;
        stag.world().runFrames(120);
        EXPECT_EQ(animator.currentStateName(), "Run") << "it runs on while Run is set";

        animator.setBool("Run", false);
        stag.world().frame();
        EXPECT_EQ(animator.currentStateName(), "Idle");
        animator.play("Idle");
        stag.world().frame();
        EXPECT_EQ(animator.currentStateName(), "Idle");
    }

    StandingAnimal stag(0, 5);
    Animator& animator = stag.animator();
    for (int i = 0; i < 60 * 120 && variationIndex(animator.currentStateName()) < 0; ++i)
        stag.world().frame();
    ASSERT_GE(variationIndex(animator.currentStateName()), 0);
    animator.setTrigger("Die");
    stag.world().frame();
    EXPECT_EQ(animator.currentStateName(), "Die");
    stag.world().runSeconds(2);
    EXPECT_EQ(animator.currentStateName(), "Die") << "the death clip holds its last pose";
    EXPECT_NEAR(stag.model().localEulerAngles().z, 90, 1e-3f);
}
