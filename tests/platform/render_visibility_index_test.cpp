// The cameras find what they see among many renderers through trees kept per top-level
// object: a holder that turns as a whole is seen where its children are now, children that
// move, change hierarchy or get a new mesh are seen where they are, and a long line is looked
// at near the view only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"

using namespace tl;

namespace {

// A holder with segments along +z in front of a camera at the origin looking along +z; each
// segment has a box on a child "branch" one unit above it.
struct Line {
    Object* holder = nullptr;
    std::vector<Object*> branches;
};

Line makeLine(World& w, int segments, float spacing = 2) {
    Line line;
    line.holder = &w.create("holder");
    for (int i = 0; i < segments; ++i) {
        Object& segment = w.create("segment " + std::to_string(i), line.holder);
        segment.setLocalPosition({0, 0, 5 + spacing * float(i)});
        Object& branch = w.create("branch " + std::to_string(i), &segment);
        branch.setLocalPosition({0, 1, 0});
        branch.add<Renderer>(Mesh::box({0.5f, 1, 0.5f}), std::make_shared<Material>("m"));
        line.branches.push_back(&branch);
    }
    return line;
}

MeshData boxData(const Vec3& size) {
    const auto box = Mesh::box(size);
    MeshData data;
    data.positions = box->positions();
    data.indices = box->indices();
    return data;
}

bool seen(const Object& o) {
    return o.get<Renderer>()->isVisible();
}

}  // namespace

TEST(VisibilityIndex, ATurnedHoldersChildrenAreSeenWhereTheyAreNow) {
    World w(WorldOptions::quiet());
    Camera& camera = w.create("camera").add<Camera>();
    camera.setClipPlanes(camera.nearClip(), 30);
    Line line = makeLine(w, 40);
    w.frame();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen(*line.branches[i]), 5 + 2 * i <= 30) << i;

    // Half a turn about the camera's axis, then a slide: the far end now comes first.
    line.holder->setPosition({0, 0, 90});
    line.holder->setEulerAngles({0, 180, 0});
    w.frame();
    for (int i = 0; i < 40; ++i) {
        const float z = line.branches[i]->position().z;
        EXPECT_EQ(seen(*line.branches[i]), z > 0 && z <= 30) << i;
    }
    EXPECT_EQ(w.graphics().visibilityIndex().treeCount(), 1u);
}

TEST(VisibilityIndex, AChildThatMovesOrChangesHierarchyOrMeshIsSeenWhereItIsNow) {
    World w(WorldOptions::quiet());
    Camera& camera = w.create("camera").add<Camera>();
    camera.setClipPlanes(camera.nearClip(), 30);
    Line line = makeLine(w, 40);
    w.frame();
    Object* far = line.branches[30];
    ASSERT_FALSE(seen(*far));

    // Moved inside the hierarchy, towards the camera.
    far->setLocalPosition({0, 1, -50});
    w.frame();
    EXPECT_TRUE(seen(*far));

    // Over to another holder, far away; the old holder then turns away from the camera.
    Object& other = w.create("other");
    other.setPosition({0, 0, 200});
    far->setParent(&other, false);
    w.frame();
    EXPECT_FALSE(seen(*far));
    EXPECT_EQ(w.graphics().visibilityIndex().treeCount(), 2u);
    other.setPosition({0, 0, 60});  // the branch is 50 before its holder: at z = 10
    w.frame();
    EXPECT_TRUE(seen(*far)) << "the new holder's moves carry it";

    // A branch out of reach gets a mesh long enough to reach into the view, replaced and then
    // reshaped in place.
    Object* last = line.branches[39];
    Renderer& r = *last->get<Renderer>();
    ASSERT_FALSE(r.isVisible());
    r.setMesh(Mesh::box({0.5f, 1, 120}));
    w.frame();
    EXPECT_TRUE(r.isVisible());
    auto mesh = std::make_shared<Mesh>("small", boxData({0.5f, 1, 0.5f}));
    r.setMesh(mesh);
    w.frame();
    EXPECT_FALSE(r.isVisible());
    mesh->setData(boxData({0.5f, 1, 120}));
    w.frame();
    EXPECT_TRUE(r.isVisible());
}

TEST(VisibilityIndex, ALongLineIsLookedAtNearTheViewOnly) {
    World w(WorldOptions::quiet());
    Camera& camera = w.create("camera").add<Camera>();
    camera.setClipPlanes(camera.nearClip(), 30);
    Line line = makeLine(w, 2000);
    line.holder->rotate({0, 0, 90});  // turned as a whole, as the trunk line is
    w.frame();
    const VisibilityIndex& index = w.graphics().visibilityIndex();
    EXPECT_LE(index.heightUnder(*line.holder), 2 * 11 + 1);  // 2000 leaves: 11 levels at best
    int looked = 0;
    index.query(camera.frustum(), [&](Renderer&, bool) { ++looked; });
    int inView = 0;
    for (const Object* b : line.branches) inView += seen(*b) ? 1 : 0;
    EXPECT_EQ(inView, 13);  // z = 5, 7, ..., 29
    EXPECT_LE(looked, 2 * inView) << "only renderers near the view are looked at";
    EXPECT_EQ(w.graphics().renderersSeenBy(camera).size(), 13u);
}

TEST(VisibilityIndex, WhatACameraSeesComesInTheOrderTheRenderersWereEnabled) {
    World w(WorldOptions::quiet());
    Camera& camera = w.create("camera").add<Camera>();
    Line line = makeLine(w, 6);
    // Re-enabled last, so it is drawn last.
    line.branches[2]->get<Renderer>()->setEnabled(false);
    line.branches[2]->get<Renderer>()->setEnabled(true);
    w.frame();
    std::vector<Object*> order;
    for (Renderer* r : w.graphics().renderersSeenBy(camera)) order.push_back(&r->object());
    EXPECT_EQ(order, (std::vector<Object*>{line.branches[0], line.branches[1], line.branches[3],
                                           line.branches[4], line.branches[5], line.branches[2]}));
}

// Whatever the holders' placement (turned, scaled unevenly, far away), the cameras see through
// the index exactly what a test of every renderer's world bounds sees.
TEST(VisibilityIndex, WhatTheIndexFindsIsWhatEveryRendererTestedAloneWouldBe) {
    World w(WorldOptions::quiet());
    Object& cameraObject = w.create("camera");
    Camera& camera = cameraObject.add<Camera>();
    camera.setClipPlanes(camera.nearClip(), 60);
    std::vector<Line> lines;
    for (int i = 0; i < 4; ++i) lines.push_back(makeLine(w, 60, 1.5f));
    std::uint32_t state = 12345;
    auto next = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (Line& line : lines) {
            line.holder->setPosition({next(-30, 30), next(-10, 10), next(-40, 40)});
            line.holder->setEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
            line.holder->setLocalScale({next(0.3f, 2), next(0.3f, 2), next(0.3f, 2)});
            // Some branches move inside their line too.
            Object* b = line.branches[std::size_t(next(0, 59.9f))];
            b->setLocalPosition({next(-3, 3), next(-3, 3), next(-3, 3)});
        }
        cameraObject.setEulerAngles({next(-30, 30), next(0, 360), 0});
        w.frame();
        const Frustum frustum = camera.frustum();
        std::vector<Renderer*> everyOne;
        for (Renderer* r : w.graphics().renderers())
            if (frustum.intersects(r->worldBounds())) everyOne.push_back(r);
        EXPECT_EQ(w.graphics().renderersSeenBy(camera), everyOne);
        for (Renderer* r : w.graphics().renderers())
            EXPECT_EQ(r->isVisible(), frustum.intersects(r->worldBounds())) << r->object().name();
    }
}
