// Score-driven pace and colour: the time-scale steps, the trunk material and sky picks, the
// sky blends and the random animator parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "runner/animal_speed_handler.h"
#include "runner/background_color.h"
#include "runner/game_manager.h"
#include "runner/random_behavior.h"
#include "runner/visual_handler.h"
#include "services/score_manager.h"

namespace {

// AddScore takes a difference, so the distance to the wanted total is passed. Each call therefore
// makes exactly one addition: going from 4 to 15 is a single event of 11 points. A ScoreManager
// must already exist, because the instance is used without a null check.
void setScore(int value) {
    auto* scores = Quarnel::ScoreManager::Instance();
    scores->AddScore(value - scores->Score());
}

// ---------------------------------------------------------------- pace

class PaceTest : public ::testing::Test {
  protected:
    // The ceiling is raised to 2 to leave room for steps; at 1 the time scale cannot move, as a
    // later test shows.
    PaceTest() {
        w.create("Score").add<Quarnel::ScoreManager>();
        pace = &w.create("Pace").add<AnimalSpeedHandler>();
        pace->maximumTimeScaleValue = 2;
    }
    float timeScale() { return w.clock().timeScale(); }

    tl::World w;
    AnimalSpeedHandler* pace = nullptr;
};

TEST_F(PaceTest, OneStepPerThresholdAndOnePerScoreEvent) {
    // The handler starts listening in its first frame, so scores set before this call would not
    // count.
    w.frame();
    setScore(4);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    // 5 / 5 gives one step of 0.1 on top of 1; the 4 points before it give none.
    setScore(5);
    EXPECT_FLOAT_EQ(timeScale(), 1.1f);
    EXPECT_FLOAT_EQ(pace->currentTimeScaleValue, 1.1f);
    setScore(10);
    EXPECT_FLOAT_EQ(timeScale(), 1.2f);
}

TEST_F(PaceTest, AJumpInScoreTakesOneStepAndCatchesUpOnLaterEvents) {
    w.frame();
    setScore(4);
    setScore(15);  // three thresholds passed at once
    EXPECT_FLOAT_EQ(timeScale(), 1.1f);
    // Three steps are due at 15 but an event takes one at most, so 16 and 17, which cross no
    // threshold themselves, deliver the other two.
    setScore(16);
    EXPECT_FLOAT_EQ(timeScale(), 1.2f);
    setScore(17);
    EXPECT_FLOAT_EQ(timeScale(), 1.3f);
    setScore(18);
    EXPECT_FLOAT_EQ(timeScale(), 1.3f) << "caught up with 18 / 5 = 3 steps";
}

TEST_F(PaceTest, CeilingHoldsTheTimeScale) {
    w.frame();
    // Sixty points are worth twelve steps, which would give 1 + 12 * 0.1 = 2.2 without the
    // ceiling. The tolerance allows for the rounding that builds up when 0.1 is added repeatedly.
    for (int score = 1; score <= 60; ++score) setScore(score);
    EXPECT_NEAR(timeScale(), 2.0f, 1e-5f);
    EXPECT_NEAR(pace->currentTimeScaleValue, 2.0f, 1e-5f);
}

TEST_F(PaceTest, DefaultCeilingKeepsTheTimeScaleAtOne) {
    pace->maximumTimeScaleValue = 1;
    w.frame();
    for (int score = 1; score <= 60; ++score) setScore(score);
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_FLOAT_EQ(pace->currentTimeScaleValue, 1);
}

TEST_F(PaceTest, ListensFromItsFirstFrameUntilItIsDestroyed) {
    setScore(5);  // before the first frame
    EXPECT_FLOAT_EQ(timeScale(), 1);
    w.frame();
    // Two steps are due at 10 points, yet only one is taken: the event at 5 is not replayed, and
    // this one counts as a single event.
    setScore(10);
    EXPECT_FLOAT_EQ(timeScale(), 1.1f);
    // After this call pace dangles, so the remaining check reads only the clock. The scale already
    // reached stays in place; a handler still listening would have raised it to 1.2 at 15 points.
    w.destroyNow(pace->object());
    setScore(15);
    EXPECT_FLOAT_EQ(timeScale(), 1.1f);
}

TEST_F(PaceTest, InstanceIsTheLastCreatedHandler) {
    EXPECT_EQ(AnimalSpeedHandler::Instance(), pace);
    // The newer handler takes over at creation, with no frame needed, while the first one still
    // exists.
    auto& second = w.create("Pace 2").add<AnimalSpeedHandler>();
    EXPECT_EQ(AnimalSpeedHandler::Instance(), &second);
}

// ---------------------------------------------------------------- colour

constexpr tl::Color kBlack{0, 0, 0, 1};
// progress() divides by the red channel of the upper colour, so that channel must not be zero in a
// pair given to it.
const BackgroundColor kDawn{{0.8f, 0.6f, 0.4f, 1}, {0.2f, 0.4f, 1.0f, 1}};
// The lower colour has no red, so a blend from a colour towards it is better judged on green and
// blue.
const BackgroundColor kNight{{0.1f, 0.1f, 0.3f, 1}, {0.0f, 0.2f, 0.5f, 1}};

std::shared_ptr<tl::Material> bark(const std::string& name) {
    return std::make_shared<tl::Material>(name);
}

// A trunk line with its first segment, the trunk and branch templates (the branch's renderer on
// a child), and a sky backdrop; the manager's own routines are off.
class ColourTest : public ::testing::Test {
  protected:
    ColourTest() {
        w.create("Score").add<Quarnel::ScoreManager>();
        tl::Object& holder = w.create("Trunk Line");
        holder.setTag("TrunkManager");
        manager = &holder.add<GameManager>();
        manager->setEnabled(false);
        const auto plain = bark("plain");
        // The first trunk and both templates start on the same plain material, so any later
        // difference comes from the handler's pick.
        tl::Object& first = w.create("First Trunk", &holder);
        first.add<tl::Renderer>(tl::Mesh::box(), plain);
        manager->firstTrunk = tl::Ref<tl::Object>(first);
        manager->trunkTemplate = tl::Ref<tl::Object>(w.makeTemplate(
            "Trunk", [&](tl::Object& r) { r.add<tl::Renderer>(tl::Mesh::box(), plain); }));
        manager->branchTemplate = tl::Ref<tl::Object>(w.makeTemplate("Branch", [&](tl::Object& r) {
            tl::Object& wood = w.create("Wood", &r);
            wood.add<tl::Renderer>(tl::Mesh::box(), plain);
        }));

        sky = &w.create("Sky");
        sharedSky = std::make_shared<tl::Material>("sky");
        sky->add<tl::Renderer>(tl::Mesh::quad(), sharedSky);

        visuals = &w.create("Visuals").add<VisualHandler>();
        visuals->floorMaterials = {bark("oak"), bark("birch"), bark("pine")};
        // With a single pair the pick can only be index 0, which makes the sky colours
        // predictable; the trunk material stays open among three.
        visuals->backgroundColors = {kDawn};
        visuals->skyPlane = tl::Ref<tl::Object>(*sky);
    }

    // These helpers dereference skyMaterial unchecked, so a frame must have run with a sky plane
    // assigned.
    tl::Color top() const { return visuals->skyMaterial->getColor("_ColorHigh"); }
    tl::Color bottom() const { return visuals->skyMaterial->getColor("_ColorLow"); }
    void paintSky(const tl::Color& c) {
        visuals->skyMaterial->setColor("_ColorHigh", c);
        visuals->skyMaterial->setColor("_ColorLow", c);
    }
    // How far the upper colour has come from black towards `to`, judged on the red channel.
    float progress(const BackgroundColor& to) const { return top().r / to.topColor.r; }

    tl::World w{tl::WorldOptions::quiet()};
    GameManager* manager = nullptr;
    tl::Object* sky = nullptr;
    std::shared_ptr<tl::Material> sharedSky;
    VisualHandler* visuals = nullptr;
};

TEST_F(ColourTest, FirstFrameDressesTheTrunkLineAndTheSky) {
    w.frame();
    // Any of the three materials is acceptable, so the test reads the pick from the first trunk
    // and then requires the very same pointer everywhere else.
    const auto& picked = manager->firstTrunk->get<tl::Renderer>()->sharedMaterial();
    EXPECT_NE(std::find(visuals->floorMaterials.begin(), visuals->floorMaterials.end(), picked),
              visuals->floorMaterials.end());
    EXPECT_EQ(manager->trunkTemplate->get<tl::Renderer>()->sharedMaterial(), picked);
    EXPECT_EQ(manager->branchTemplate->getInChildren<tl::Renderer>(true)->sharedMaterial(), picked);
    // Segments spawned later inherit the pick through the template, without the handler touching
    // them.
    tl::Object& later = w.spawn(*manager->trunkTemplate, {5, 0, 0}, tl::Quat(1, 0, 0, 0));
    EXPECT_EQ(later.get<tl::Renderer>()->sharedMaterial(), picked);

    // The sky gets its own copy; the shared backdrop material is left alone.
    ASSERT_NE(visuals->skyMaterial, nullptr);
    // The handler must hold the instance the renderer draws with, or its colour changes would not
    // be visible.
    EXPECT_EQ(visuals->skyMaterial, sky->get<tl::Renderer>()->material());
    EXPECT_NE(visuals->skyMaterial, sharedSky);
    EXPECT_FALSE(sharedSky->hasColor("_ColorHigh"));
    EXPECT_EQ(visuals->backGroundColorIndex, 0);
    EXPECT_EQ(top(), kDawn.topColor);
    EXPECT_EQ(bottom(), kDawn.bottomColor);
}

TEST_F(ColourTest, FramesOf30MillisecondsBlendInStepsOfPointThreeAndStopShort) {
    w.frame(0.03f);
    // Painting has to follow the first frame, which creates the material and writes the starting
    // pair. From black, the red channel divided by its target equals the blend factor.
    paintSky(kBlack);
    visuals->changeColor();
    std::vector<float> written;
    for (int i = 0; i < 6; ++i) {
        w.frame(0.03f);
        written.push_back(progress(kDawn));
    }
    // A step adds 10 * 0.03 = 0.3 after writing, so the first write is 0. After 0.9 the next
    // factor would be 1.2, past the end, and is not written.
    const std::vector<float> expected{0, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(written[i], expected[i], 1e-5f) << "step " << i;
    EXPECT_NEAR(bottom().b, 0.9f * kDawn.bottomColor.b, 1e-5f);
}

TEST_F(ColourTest, FramesOf25MillisecondsReachThePairExactly) {
    w.frame(0.025f);
    paintSky(kBlack);
    visuals->changeColor();
    std::vector<float> written;
    for (int i = 0; i < 6; ++i) {
        w.frame(0.025f);
        written.push_back(progress(kDawn));
    }
    // Steps of 10 * 0.025 = 0.25 land on 1, which is still written, so the blend ends on the pair
    // itself and the final colours can be compared exactly.
    const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1, 1};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(written[i], expected[i], 1e-6f) << "step " << i;
    EXPECT_EQ(top(), kDawn.topColor);
    EXPECT_EQ(bottom(), kDawn.bottomColor);
}

// Frames of 1/128 s: a step is due every third frame (0.0234 s >= 0.02 s) and adds only the
// progress of the frame it runs in.
TEST_F(ColourTest, StepsComeTwentyMillisecondsApartAndAddOneFramesProgress) {
    const float frame = 1.0f / 128;
    w.frame(frame);
    paintSky(kBlack);
    visuals->changeColor();
    std::vector<float> written;
    // Frame 1 has already run above, so the index starts at 2 and written[0] belongs to frame 2.
    for (int i = 2; i <= 10; ++i) {
        w.frame(frame);
        written.push_back(progress(kDawn));
    }
    // 10 / 128 is about 0.078. Counting all the time since the previous step would give three
    // times as much.
    const float step = 10 * frame;
    // Frames 2 to 10: steps in frames 4 (writing 0), 7 and 10.
    const std::vector<float> expected{0, 0, 0, 0, 0, step, step, step, 2 * step};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(written[i], expected[i], 1e-6f) << "frame " << i + 2;
}

TEST_F(ColourTest, PickDuringABlendStartsFromTheShownColoursAndKeepsTheProgress) {
    w.frame(0.03f);
    paintSky(kBlack);
    visuals->changeColor();
    w.frame(0.03f);  // writes 0
    w.frame(0.03f);  // writes 0.3
    // Copies are needed because the next frame overwrites the material's colours.
    const tl::Color shownTop = top();
    const tl::Color shownBottom = bottom();
    ASSERT_NEAR(progress(kDawn), 0.3f, 1e-5f);

    // Replacing the list forces the next pick to be the night pair.
    visuals->backgroundColors = {kNight};
    visuals->changeColor();
    w.frame(0.03f);  // the factor goes on at 0.6, from the colours shown
    // The upper red shown is 0.3 * 0.8 = 0.24, and 60 percent of the way to 0.1 gives 0.156.
    // Starting again from black would give 0.06, and a factor reset to 0 would leave 0.24.
    const tl::Color wantTop = tl::Color::lerp(shownTop, kNight.topColor, 0.6f);
    const tl::Color wantBottom = tl::Color::lerp(shownBottom, kNight.bottomColor, 0.6f);
    EXPECT_NEAR(top().r, wantTop.r, 1e-5f);
    EXPECT_NEAR(top().b, wantTop.b, 1e-5f);
    EXPECT_NEAR(bottom().g, wantBottom.g, 1e-5f);
    EXPECT_NEAR(bottom().b, wantBottom.b, 1e-5f);
}

TEST_F(ColourTest, BlendStandsStillWhilePaused) {
    w.frame(0.03f);
    paintSky(kBlack);
    visuals->changeColor();
    w.frame(0.03f);
    w.frame(0.03f);
    w.clock().setTimeScale(0);
    // The factor reached (0.6) is written once more and then held.
    w.frame(0.03f);
    EXPECT_NEAR(progress(kDawn), 0.6f, 1e-5f);
    for (int i = 0; i < 10; ++i) w.frame(0.03f);
    EXPECT_NEAR(progress(kDawn), 0.6f, 1e-5f);
    w.clock().setTimeScale(1);
    // The step in the paused frame added no progress, so the first frame here writes 0.6 again and
    // the second reaches 0.9.
    w.frame(0.03f);
    w.frame(0.03f);
    EXPECT_NEAR(progress(kDawn), 0.9f, 1e-5f);
}

TEST_F(ColourTest, ScoreStartsABlendEveryThresholdPoints) {
    w.frame(0.03f);
    paintSky(kBlack);
    setScore(4);
    for (int i = 0; i < 3; ++i) w.frame(0.03f);
    EXPECT_EQ(top(), kBlack);
    setScore(5);
    // The blend begins at the fifth point, and its three frames write 0, 0.3 and 0.6.
    for (int i = 0; i < 3; ++i) w.frame(0.03f);
    EXPECT_NEAR(progress(kDawn), 0.6f, 1e-5f);
}

TEST_F(ColourTest, MissingPiecesAreReportedAndSkipped) {
    visuals->floorMaterials.clear();
    visuals->skyPlane = nullptr;
    w.frame();
    EXPECT_EQ(manager->firstTrunk->get<tl::Renderer>()->sharedMaterial()->name(), "plain");
    EXPECT_EQ(visuals->skyMaterial, nullptr);
    // There is no sky material to blend here, so the request and the frames after it must pass
    // without touching one.
    visuals->changeColor();
    w.runFrames(5);
    const auto& lines = w.log().recent();
    for (const char* line :
         {"VisualHandler: no floor materials to pick from", "Sky Plane Missing!!!"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const tl::LogLine& l) {
            return l.message == line;
        })) << line;
}

// This world has neither a game manager nor a score manager, yet the sky must still get its
// colours.
TEST(ColourWithoutManager, LogsAndStillPaintsTheSky) {
    tl::World w(tl::WorldOptions::quiet());
    tl::Object& sky = w.create("Sky");
    sky.add<tl::Renderer>(tl::Mesh::quad(), std::make_shared<tl::Material>("sky"));
    auto& visuals = w.create("Visuals").add<VisualHandler>();
    visuals.floorMaterials = {bark("oak")};
    visuals.backgroundColors = {kNight};
    visuals.skyPlane = tl::Ref<tl::Object>(sky);
    w.frame();
    EXPECT_EQ(visuals.skyMaterial->getColor("_ColorHigh"), kNight.topColor);
    const auto& lines = w.log().recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const tl::LogLine& l) {
        return l.message == "Game Manager Missing!!!";
    }));
    // With nothing to pick from, the request must leave the colours already shown unchanged.
    visuals.backgroundColors.clear();
    visuals.changeColor();  // an empty list is tolerated
    w.runFrames(3);
    EXPECT_EQ(visuals.skyMaterial->getColor("_ColorHigh"), kNight.topColor);
}

// ---------------------------------------------------------------- random animator parameter

struct RangeCase {
    int range;
    // The exact set of values expected, so a missing value fails the test just as a stray one
    // does.
    std::set<int> values;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to describe the
// parameter, for example "Range 3 draws {1, 2, 3}".
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "Range " << c.range << " draws {";
    const char* comma = "";
    for (int v : c.values) {
        *os << comma << v;
        comma = ", ";
    }
    *os << "}";
}

class RandomParameter : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomParameter, EveryMachineEntryDrawsFromOneToRange) {
    tl::World w;
    auto controller = std::make_shared<tl::AnimatorController>("idle variations");
    controller->addInt("Variant");
    controller->addState("Idle", 1);
    auto& behaviour = controller->addBehaviour<RandomBehavior>();
    behaviour.Parameter = "Variant";
    behaviour.Range = GetParam().range;
    auto& animator = w.create("Animal").add<tl::Animator>(controller);
    w.frame();  // the first update enters the machine

    // The entry made by the first frame has already drawn once, so its value is collected before
    // the loop.
    std::set<int> seen{animator.getInteger("Variant")};
    // Two hundred further draws make it practically impossible for an evenly drawn value out of
    // three to be missed.
    for (int i = 0; i < 200; ++i) {
        animator.play("Idle");  // the default state: the machine is entered again
        seen.insert(animator.getInteger("Variant"));
    }
    EXPECT_EQ(seen, GetParam().values);
}

// A range of 0 still draws 1, the same as a range of 1.
INSTANTIATE_TEST_SUITE_P(RandomBehavior, RandomParameter,
                         ::testing::Values(RangeCase{3, {1, 2, 3}}, RangeCase{1, {1}},
                                           RangeCase{0, {1}}),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so each case needs its
                             // own range.
                             return "Range" + std::to_string(info.param.range);
                         });

}  // namespace
