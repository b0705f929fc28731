// Branches and hurdle parts grow once, a moment after they first come into a camera's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "runner/branch_controller.h"
#include "runner/game_manager.h"
#include "runner/hurdle_scale_controller.h"
#include "tests/support/vec_near.h"

namespace {

using tl::Vec3;
using tl::test::near;

// In front of the camera (which looks along +z from the origin), and well behind it.
const Vec3 kInView{0, 0, 6};
const Vec3 kOutOfView{0, 0, -30};

void addCamera(tl::World& w) {
    w.create("Main Camera").add<tl::Camera>().setMain(true);
}

// Both makers below put the renderer on the object that also carries the controller, and it is
// that object's coming into view that the tests wait for.
void addRenderer(tl::Object& o) {
    o.add<tl::Renderer>(tl::Mesh::box(), std::make_shared<tl::Material>("bark"));
}

// The "TrunkManager" object with a manager whose own hooks stay off: only its values are read.
GameManager& addTrunkManager(tl::World& w, int maxBranchScale = 3) {
    tl::Object& holder = w.create("Trunk Line");
    holder.setTag("TrunkManager");
    GameManager& manager = holder.add<GameManager>();
    // Switched off before any frame runs, so the component is there to be read but does no work of
    // its own.
    manager.setEnabled(false);
    manager.maxBranchScale = maxBranchScale;
    return manager;
}

// A seed whose first draw of range(1, 3) is `wanted`.
std::uint64_t seedDrawing(int wanted) {
    // Tries seeds 1, 2, 3 and so on, each with a fresh generator, so the same seed comes back on
    // every run. The upper bound is exclusive: only 1 and 2 can be drawn, and any other wanted
    // value would loop forever. The bounds have to match the default maxBranchScale of 3, and the
    // branch's draw has to be the first one in its world, or the seed found here promises nothing.
    for (std::uint64_t seed = 1;; ++seed)
        if (tl::Random(seed).range(1, 3) == wanted) return seed;
}

// A branch root with the rendered model child that carries the controller.
struct Branch {
    // The object whose scale grows; the model below it is only stretched along through its parent.
    tl::Object* root;
    tl::Object* model;
    BranchController* controller;
};

Branch makeBranch(tl::World& w, const Vec3& at) {
    tl::Object& root = w.create("Branch");
    root.setPosition(at);
    tl::Object& model = w.create("Branch Model", &root);
    addRenderer(model);
    BranchController& controller = model.add<BranchController>();
    return {&root, &model, &controller};
}

// Counts whole-message matches over everything the log still holds, not just since the last call,
// so an expected count covers the test from its start.
int linesEqual(tl::World& w, const std::string& text) {
    const auto& lines = w.log().recent();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const tl::LogLine& l) { return l.message == text; }));
}

int linesStartingWith(tl::World& w, const std::string& text) {
    const auto& lines = w.log().recent();
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const tl::LogLine& l) { return l.message.rfind(text, 0) == 0; }));
}

// ============================================================== branches

TEST(BranchGrowth, DrawOfTwoGrowsTheParentToThreeAlongZOverOneSecondAfterTheWait) {
    tl::WorldOptions options;
    options.seed = seedDrawing(2);
    tl::World w(options);
    addCamera(w);
    addTrunkManager(w);
    Branch b = makeBranch(w, kInView);

    w.frame();  // first frame: the draw, and the branch comes into view
    EXPECT_FLOAT_EQ(b.controller->lengthToScale, 2);
    EXPECT_TRUE(b.controller->disableCheck);
    // The draw is added to the z scale the parent already has: 1 + 2 = 3.
    EXPECT_TRUE(near(b.controller->endScale, {1, 1, 3}));

    w.runFrames(11);  // 0.2 s after sight: not yet
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 1}));
    // At 60 frames a second the 0.2 s wait is 12 frames and the growth 60. Thirty frames in, z is
    // 1 + 2 * 0.5 = 2. One frame moves z by about 0.033, more than the tolerance of 0.02, so a
    // growth that starts a frame early or late fails here.
    w.runFrames(1 + 30);  // the wait is over, then half the growth
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 2}, 0.02f));
    w.runSeconds(0.6);
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 3}, 1e-5f));
    EXPECT_TRUE(near(b.model->localScale(), {1, 1, 1})) << "the model itself is not scaled";
}

TEST(BranchGrowth, GrowthAddsAWholeNumberBelowMaxBranchScaleToTheCurrentScale) {
    // With 2 the only possible length is 1, with 3 it is 1 or 2, and with 5 it is 1 to 4. The seed
    // is not chosen here, so the range is checked and not one value.
    for (int maxScale : {2, 3, 5}) {
        tl::World w;
        addCamera(w);
        addTrunkManager(w, maxScale);
        Branch b = makeBranch(w, kInView);
        // An uneven start scale shows that x and y are left alone and that z is added to, not
        // replaced: a length of 2 would end at 3.5.
        b.root->setLocalScale({0.5f, 2, 1.5f});
        w.runSeconds(1.5);
        const float length = b.controller->lengthToScale;
        EXPECT_GE(length, 1) << maxScale;
        EXPECT_LT(length, float(maxScale)) << maxScale;
        EXPECT_EQ(length, float(int(length))) << maxScale;
        EXPECT_TRUE(near(b.root->localScale(), {0.5f, 2, 1.5f + length}, 1e-5f)) << maxScale;
    }
}

TEST(BranchGrowth, BranchThatNeverComesIntoViewNeverGrows) {
    tl::World w;
    addCamera(w);
    addTrunkManager(w);
    Branch b = makeBranch(w, kOutOfView);
    w.runSeconds(3);
    EXPECT_FALSE(b.controller->disableCheck);
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 1}));
}

TEST(BranchGrowth, LeavingTheViewAndComingBackDoesNotRestartTheGrowth) {
    tl::WorldOptions options;
    options.seed = seedDrawing(2);
    tl::World w(options);
    addCamera(w);
    addTrunkManager(w);
    Branch b = makeBranch(w, kInView);
    // One frame to be seen, 12 of waiting and 15 of growing: z is about 1 + 2 * 15 / 60 = 1.5.
    w.runFrames(1 + 12 + 15);  // a quarter into the growth
    const float partway = b.root->localScale().z;
    EXPECT_GT(partway, 1.2f);

    b.root->setPosition(kOutOfView);
    w.runFrames(3);
    b.root->setPosition(kInView);
    w.runFrames(3);
    EXPECT_GT(b.root->localScale().z, partway) << "still growing, not back at the start";
    // The 6 frames spent leaving and returning count as growth, so 39 remain, plus 2 to spare. A
    // growth begun again on the return would need 72 frames for its wait and its second, far more
    // than have passed by now.
    w.runFrames(60 - 15 - 6 + 2);  // the original end of the growth
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 3}, 1e-5f));
}

TEST(BranchGrowth, GrowthStandsStillWhileTheTimeScaleIsZero) {
    tl::World w;
    addCamera(w);
    addTrunkManager(w);
    Branch b = makeBranch(w, kInView);
    w.runFrames(1 + 12 + 15);
    w.clock().setTimeScale(0);
    w.frame();  // sets the scale already reached in game time
    const Vec3 partway = b.root->localScale();
    // Holds for either draw: a quarter of the way, a length of 1 gives 1.25 and a length of 2
    // gives 1.5.
    EXPECT_GT(partway.z, 1.2f);
    // Two seconds' worth of frames, enough to finish the growth if it ran on real time.
    w.runFrames(120);
    EXPECT_TRUE(near(b.root->localScale(), partway, 1e-5f));
}

// A branch spawned by a routine is seen in the frame it is spawned, before its first frame:
// it grows from the scale it had then, like any other.
class SpawnOnFrame : public tl::ComponentOf<SpawnOnFrame> {
  public:
    tl::Ref<tl::Object> source;
    tl::Ref<tl::Object> spawned;

  protected:
    void onFrame() override {
        // The reference doubles as the flag that keeps later frames from spawning again. The
        // source is dereferenced here, so it must be set before the first frame.
        if (!spawned) spawned = tl::Ref<tl::Object>(world().spawn(*source, kInView, {1, 0, 0, 0}));
    }
};

TEST(BranchGrowth, BranchSeenBeforeItsFirstFrameStillGrowsFromItsOwnScale) {
    tl::WorldOptions options;
    options.seed = seedDrawing(1);
    tl::World w(options);
    addCamera(w);
    addTrunkManager(w);
    // Same shape as makeBranch, but without a position, which the spawn supplies.
    tl::Object& branchTemplate = w.makeTemplate("Branch", [](tl::Object& root) {
        tl::Object& model = root.world().create("Branch Model", &root);
        addRenderer(model);
        model.add<BranchController>();
    });
    auto& spawner = w.create("Spawner").add<SpawnOnFrame>();
    spawner.source = branchTemplate;

    w.frame();  // spawned, and seen, in this frame
    ASSERT_TRUE(spawner.spawned.alive());
    w.runSeconds(1.5);
    EXPECT_TRUE(near(spawner.spawned->localScale(), {1, 1, 2}, 1e-5f));
}

TEST(BranchGrowth, MissingTrunkManagerIsReportedAndTheBranchKeepsItsSize) {
    tl::World w(tl::WorldOptions::quiet());
    addCamera(w);
    Branch b = makeBranch(w, kInView);
    w.runSeconds(1.5);
    // Exactly one line after 1.5 s of frames: the report is not repeated each frame.
    EXPECT_EQ(linesEqual(w, "Game Manager Missing!!!"), 1);
    EXPECT_TRUE(near(b.root->localScale(), {1, 1, 1}));
}

// ============================================================== hurdle parts

struct HurdlePart {
    tl::Object* root;
    tl::Object* part;
    HurdleScaleController* controller;
};

HurdlePart makeHurdle(tl::World& w, float timeScale, const Vec3& at = kInView) {
    tl::Object& root = w.create("Hurdle Root");
    root.setPosition(at);
    tl::Object& part = w.create("Hurdle Part", &root);
    addRenderer(part);
    HurdleScaleController& controller = part.add<HurdleScaleController>();
    controller.parentObject = root;
    // This is the length of the growth in seconds, unrelated to the time scale of the world's
    // clock.
    controller.timeScale = timeScale;
    return {&root, &part, &controller};
}

TEST(HurdleGrowth, PartDropsToTheStartScaleAfterTheWaitAndGrowsBackToItsFullSize) {
    tl::World w;
    addCamera(w);
    HurdlePart h = makeHurdle(w, 1);
    // Set before the first frame, since the scale the root has then is the size it grows back to.
    h.root->setLocalScale({2, 2, 2});

    w.frame();
    EXPECT_EQ(linesEqual(w, "parent Object : Hurdle Root"), 1);
    EXPECT_EQ(linesEqual(w, "On Became VisibleHurdle Root"), 1);
    EXPECT_EQ(linesEqual(w, "On Became Visible inner"), 1);
    EXPECT_EQ(linesEqual(w, "Scaling the branch"), 1);
    w.runFrames(11);
    EXPECT_TRUE(near(h.root->localScale(), {2, 2, 2})) << "full size until the wait is over";

    w.frame();
    EXPECT_EQ(linesEqual(w, "Wait Over(2.00, 2.00, 2.00) , start scale : (1.00, 0.30, 1.00)"), 1);
    // The current scale is logged before the first step is applied, so the line still shows full
    // size although the root is at the start scale when the frame ends.
    EXPECT_EQ(linesEqual(w, "local Scale : (2.00, 2.00, 2.00)"), 1);
    EXPECT_TRUE(near(h.root->localScale(), {1, 0.3f, 1}));
    w.runFrames(30);
    // Halfway between start and full size: (1 + 2) / 2 = 1.5 for x and z, (0.3 + 2) / 2 = 1.15 for
    // y.
    EXPECT_TRUE(near(h.root->localScale(), {1.5f, 1.15f, 1.5f}, 0.03f));
    w.runSeconds(0.6);
    EXPECT_TRUE(near(h.root->localScale(), {2, 2, 2}, 1e-5f));
    // Each growth frame logs one line, about 60 in the second; the lower bound leaves room for a
    // few frames either way.
    EXPECT_GT(linesStartingWith(w, "local Scale : "), 55);
}

TEST(HurdleGrowth, ZeroDurationJumpsToFullSizeRightAfterTheWaitWithoutGrowthLines) {
    tl::World w;
    addCamera(w);
    HurdlePart h = makeHurdle(w, 0);
    w.runFrames(1 + 12);
    EXPECT_EQ(linesStartingWith(w, "Wait Over"), 1);
    EXPECT_EQ(linesStartingWith(w, "local Scale : "), 0);
    // The start scale has a y of 0.3, so a y of 1 shows that the part was not left there.
    EXPECT_TRUE(near(h.root->localScale(), {1, 1, 1}));
    w.runSeconds(1);
    EXPECT_EQ(linesStartingWith(w, "local Scale : "), 0);
}

TEST(HurdleGrowth, EverySightIsLoggedButOnlyTheFirstStartsTheGrowth) {
    tl::World w;
    addCamera(w);
    HurdlePart h = makeHurdle(w, 1);
    w.frame();
    for (int i = 0; i < 2; ++i) {
        h.root->setPosition(kOutOfView);
        w.runFrames(2);
        h.root->setPosition(kInView);
        w.runFrames(2);
    }
    // The first sight plus two returns. All of it takes 9 frames, so the returns fall within the
    // wait, before any growth has begun.
    EXPECT_EQ(linesEqual(w, "On Became VisibleHurdle Root"), 3);
    EXPECT_EQ(linesEqual(w, "On Became Visible inner"), 1);
    EXPECT_EQ(linesEqual(w, "Scaling the branch"), 1);
}

TEST(HurdleGrowth, PartNeverSeenKeepsItsScaleAndLogsNoSight) {
    tl::World w;
    addCamera(w);
    HurdlePart h = makeHurdle(w, 1, kOutOfView);
    // Longer than the wait and the growth together, 1.2 s, so a growth started unseen would have
    // shown itself in the log.
    w.runSeconds(2);
    EXPECT_FALSE(h.controller->disableCheck);
    // The prefix covers both sight lines, the one with the root's name and the inner one.
    EXPECT_EQ(linesStartingWith(w, "On Became Visible"), 0);
    EXPECT_TRUE(near(h.root->localScale(), {1, 1, 1}));
    EXPECT_TRUE(near(h.controller->endScale, {1, 1, 1}));
}

}  // namespace
