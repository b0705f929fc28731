// Renderers becoming visible and invisible to the cameras, and the hooks that tells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"

using namespace tl;

namespace {

using Lines = std::vector<std::string>;
// Where the probes write. A global lets the hooks of any component reach the current test's
// journal; it is null outside a test, and the probes then stay silent.
Lines* g_journal = nullptr;

struct VisibilityProbe : ComponentOf<VisibilityProbe> {
    std::string id;
    // Off by default, so that running several frames leaves the journal empty unless visibility
    // changes.
    bool noteFrames = false;
    explicit VisibilityProbe(std::string i = "probe") : id(std::move(i)) {}
    void note(const std::string& what) {
        if (g_journal) g_journal->push_back(id + ":" + what);
    }
    void onStart() override { note("start"); }
    void onFrame() override {
        if (noteFrames) note("frame");
    }
    void onBecameVisible() override { note("visible"); }
    void onBecameInvisible() override { note("invisible"); }
};

// Makes `count` renderers in view from its visibility hook.
struct SpawnsWhenSeen : ComponentOf<SpawnsWhenSeen> {
    int count = 0;
    // Adds renderers while visibility hooks are being called, so the list of renderers grows in
    // the middle of that work.
    void onBecameVisible() override {
        if (g_journal) g_journal->push_back("spawner:visible");
        for (int i = 0; i < count; ++i) {
            Object& o = world().create("spawned");
            // A grid of 10 by 10 places with x and y from -5 to 4, all in view at z = 30. Box 237
            // goes to x = 7 - 5 = 2 and y = 3 - 5 = -2; past 100 the places repeat.
            o.setPosition({float(i % 10) - 5, float(i / 10 % 10) - 5, 30});
            o.add<Renderer>(Mesh::box(), std::make_shared<Material>("m"));
        }
    }
};

class VisibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_journal = &journal;
        w.create("camera").add<Camera>();  // at the origin, looking along +z
    }
    // Needed before the members go: they are destroyed in reverse order, the journal before the
    // world, so a hook run by the world's destruction would otherwise write to a dead vector.
    void TearDown() override { g_journal = nullptr; }
    // Empties the journal as it reads it, so each check sees only what happened since the one
    // before.
    Lines take() { return std::exchange(journal, {}); }

    Object& box(const std::string& name, const Vec3& at) {
        Object& o = w.create(name);
        o.setPosition(at);
        o.add<Renderer>(Mesh::box(), std::make_shared<Material>("m"));
        return o;
    }

    World w;
    Lines journal;
};

}  // namespace

TEST_F(VisibilityTest, ObjectMovingInAndOutOfViewIsToldOnceEachWay) {
    Object& o = box("box", {0, 0, 10});
    o.add<VisibilityProbe>("p");
    Renderer& r = *o.get<Renderer>();
    // Visibility is worked out during a frame, so even an object placed in view starts out
    // invisible.
    EXPECT_FALSE(r.isVisible());
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:start", "p:visible"}));
    EXPECT_TRUE(r.isVisible());
    w.runFrames(3);
    EXPECT_EQ(take(), Lines{});

    o.setPosition({0, 0, -10});
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:invisible"}));
    EXPECT_FALSE(r.isVisible());
    w.runFrames(2);
    EXPECT_EQ(take(), Lines{});

    // Moving the parent moves the child's renderer back into view.
    Object& parent = w.create("parent");
    parent.setPosition({0, 0, -30});
    o.setParent(&parent);
    // Parenting keeps the world position: at z = -10 under a parent at -30 the box gets a local z
    // of 20. Moving the parent to 0 then puts it at z = 20, in view, though the box itself was not
    // touched.
    parent.setPosition({0, 0, 0});
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:visible"}));
}

TEST_F(VisibilityTest, TurningTheCameraAwayHidesWhatItSaw) {
    Object& o = box("box", {0, 0, 10});
    o.add<VisibilityProbe>("p");
    w.frame();
    // Drops the start and first visible lines, which are not the subject here.
    take();
    w.findByName("camera")->setEulerAngles({0, 180, 0});
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:invisible"}));
}

TEST_F(VisibilityTest, EveryComponentOfTheObjectHearsItInComponentOrderAfterFrameHooks) {
    Object& o = w.create("box");
    o.setPosition({0, 0, 10});
    // One probe is added before the renderer and one after it, to show that the renderer's own
    // place among the components does not matter.
    VisibilityProbe& a = o.add<VisibilityProbe>("a");
    o.add<Renderer>(Mesh::box(), std::make_shared<Material>("m"));
    VisibilityProbe& b = o.add<VisibilityProbe>("b");
    a.noteFrames = b.noteFrames = true;
    // A probe on another object with no renderer hears nothing.
    w.create("bystander").add<VisibilityProbe>("x");
    w.frame();
    // Each phase finishes for all objects before the next begins: starts, then frame hooks, then
    // visibility. A frame hook can thus still move an object before it is judged.
    EXPECT_EQ(take(), (Lines{"a:start", "b:start", "x:start", "a:frame", "b:frame", "a:visible",
                             "b:visible"}));
    a.noteFrames = b.noteFrames = false;
    o.setPosition({0, 50, 10});
    w.frame();
    EXPECT_EQ(take(), (Lines{"a:invisible", "b:invisible"}));
}

TEST_F(VisibilityTest, DisablingTheRendererMakesItInvisibleAtOnce) {
    Object& o = box("box", {0, 0, 10});
    o.add<VisibilityProbe>("p");
    Renderer& r = *o.get<Renderer>();
    w.frame();
    take();
    r.setEnabled(false);
    // Checked before any frame runs: disabling tells the object immediately, whereas enabling
    // again waits for the next frame to find it in view.
    EXPECT_EQ(take(), (Lines{"p:invisible"}));
    EXPECT_FALSE(r.isVisible());
    w.runFrames(2);
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(w.graphics().renderers().empty());

    r.setEnabled(true);
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:visible"}));
}

TEST_F(VisibilityTest, DeactivationTellsButDestructionDoesNot) {
    Object& holder = w.create("holder");
    Object& o = box("box", {0, 0, 10});
    o.setParent(&holder);
    o.add<VisibilityProbe>("p");
    w.frame();
    take();
    holder.setActive(false);
    // Deactivating the parent reaches the child's renderer, again without waiting for a frame.
    EXPECT_EQ(take(), (Lines{"p:invisible"}));
    holder.setActive(true);
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:visible"}));
}

TEST_F(VisibilityTest, DestroyedVisibleObjectGetsNoInvisibleHook) {
    Object& o = box("box", {0, 0, 10});
    o.add<VisibilityProbe>("p");
    w.frame();
    take();
    w.destroy(o);
    w.frame();
    // The frame lets the destruction take effect, and the object goes without a last hook.
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(w.graphics().renderers().empty());
    // A renderer that was never seen is quiet when disabled, too.
    Object& far = box("far", {0, 0, -50});
    far.add<VisibilityProbe>("f");
    w.frame();
    far.get<Renderer>()->setEnabled(false);
    // Disabling reports a change only if the renderer was visible, so the start line stands alone.
    EXPECT_EQ(take(), (Lines{"f:start"}));
}

TEST_F(VisibilityTest, AnyEnabledCameraThatCoversTheLayerCounts) {
    Object& o = box("box", {0, 0, -10});  // behind the first camera
    o.setLayer(5);
    o.add<VisibilityProbe>("p");
    Object& back = w.create("back camera");
    back.setEulerAngles({0, 180, 0});
    Camera& backCam = back.add<Camera>();
    // All layers except 5. The first camera looks the other way, so this mask alone decides
    // whether the box is seen.
    backCam.setCullingMask(~(1u << 5));
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:start"})) << "the camera facing it does not draw layer 5";
    backCam.setCullingMask(1u << 5);
    w.frame();
    EXPECT_EQ(take(), (Lines{"p:visible"}));
    EXPECT_EQ(w.graphics().renderersSeenBy(backCam), (std::vector<Renderer*>{o.get<Renderer>()}));
    backCam.setEnabled(false);
    w.frame();
    // A disabled camera no longer counts, so the box loses its only viewer on the next frame.
    EXPECT_EQ(take(), (Lines{"p:invisible"}));
}

TEST_F(VisibilityTest, RendererWithoutMeshIsNeverVisible) {
    Object& o = w.create("empty");
    o.setPosition({0, 0, 10});
    Renderer& r = o.add<Renderer>();
    w.frame();
    EXPECT_FALSE(r.isVisible());
    // Without a mesh there is no extent to test against a view, even though the object stands in
    // front of the camera.
    EXPECT_TRUE(r.worldBounds().empty());
    r.setMesh(Mesh::sphere());
    w.frame();
    EXPECT_TRUE(r.isVisible());
}

TEST_F(VisibilityTest, WorldBoundsFollowPlacementAndScale) {
    Object& o = box("box", {5, 0, 0});
    Renderer& r = *o.get<Renderer>();
    Bounds b = r.worldBounds();
    EXPECT_NEAR(b.min().x, 4.5f, 1e-5f);
    EXPECT_NEAR(b.max().x, 5.5f, 1e-5f);
    o.setLocalScale({2, 4, 2});
    o.setEulerAngles({0, 0, 90});
    // Bounds are read again with no frame in between, so they must reflect the new placement on
    // demand. The earlier value was a copy and does not follow the object.
    b = r.worldBounds();
    // Rolled a quarter turn, the tall box lies along x.
    EXPECT_NEAR(b.size().x, 4, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-4f);
    // The turn is about the object's own position, so the centre stays at x = 5.
    EXPECT_NEAR(b.center().x, 5, 1e-4f);
}

TEST_F(VisibilityTest, RenderersMadeByAHookWhileOthersAreToldLeaveTheRestToldAndAreSeenNext) {
    box("first", {0, 0, 10}).add<SpawnsWhenSeen>().count = 300;
    box("second", {1, 0, 10}).add<VisibilityProbe>("second");
    w.frame();
    // The second box must still be told after the first one's hook has added 300 renderers, so the
    // pass cannot rely on iterators or references into a list that may have been reallocated.
    EXPECT_EQ(take(), (Lines{"second:start", "spawner:visible", "second:visible"}));
    w.frame();
    int visible = 0;
    for (const Renderer* r : w.graphics().renderers()) visible += r->isVisible() ? 1 : 0;
    // The 300 spawned boxes are picked up by the following frame, together with the first two.
    EXPECT_EQ(visible, 302);
}
