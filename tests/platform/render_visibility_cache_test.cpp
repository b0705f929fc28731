// The visibility pass keeps its answers while nothing moves, and anything an answer depends on
// (a camera's placement, field of view, mask or the screen's shape; a renderer's placement,
// mesh or layer) makes it look again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"

using namespace tl;

namespace {

struct Seen : ComponentOf<Seen> {
    std::vector<std::string>* journal = nullptr;
    void onBecameVisible() override { journal->push_back("visible"); }
    void onBecameInvisible() override { journal->push_back("invisible"); }
};

constexpr int kHiddenLayer = 3;

}  // namespace

TEST(VisibilityCache, AStillSceneIsToldNothingAndEveryChangeIsSeen) {
    struct Case {
        const char* what;
        bool onHiddenLayer;  // else the box stands just right of the view, at x = 12
        std::function<void(Camera&, Object& box, World&)> change;
    };
    const Case cases[] = {
        {"the camera turns", false,
         [](Camera& c, Object&, World&) {
             c.object().setEulerAngles({0, 20, 0});
         }},
        {"the camera widens its view", false,
         [](Camera& c, Object&, World&) { c.setFieldOfView(90); }},
        {"the screen gets wider", false,
         [](Camera&, Object&, World& w) { w.graphics().setScreenSize(3200, 1000); }},
        {"the box moves in", false,
         [](Camera&, Object& box, World&) {
             box.setPosition({0, 0, 10});
         }},
        {"the box gets a longer mesh", false,
         [](Camera&, Object& box, World&) {
             box.get<Renderer>()->setMesh(Mesh::box({8, 1, 1}));
         }},
        {"the box leaves the hidden layer", true,
         [](Camera&, Object& box, World&) { box.setLayer(0); }},
        {"the camera takes in the hidden layer", true,
         [](Camera& c, Object&, World&) { c.setCullingMask(0xffffffffu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(WorldOptions::quiet());
        std::vector<std::string> journal;
        Camera& camera = w.create("camera").add<Camera>();  // at the origin, looking along +z
        camera.setCullingMask(~(1u << kHiddenLayer));
        Object& box = w.create("box");
        box.add<Renderer>(Mesh::box(), std::make_shared<Material>("m"));
        box.add<Seen>().journal = &journal;
        if (c.onHiddenLayer) {
            box.setPosition({0, 0, 10});
            box.setLayer(kHiddenLayer);
        } else {
            box.setPosition({12, 0, 10});
        }
        w.runFrames(3);
        ASSERT_TRUE(journal.empty());

        c.change(camera, box, w);
        w.frame();
        EXPECT_EQ(journal, std::vector<std::string>{"visible"});
        w.runFrames(3);
        EXPECT_EQ(journal.size(), 1u);
    }
}
