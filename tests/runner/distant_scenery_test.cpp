// The backdrop's pieces wrap ahead of the camera by a whole span.
#include "runner/distant_scenery.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"

using namespace tl;

TEST(DistantScenery, PiecesBehindTheCameraMoveAWholeSpanAhead) {
    World w;
    Object& cameraObject = w.create("Main Camera");
    cameraObject.add<Camera>().setMain(true);
    Object& scenery = w.create("Scenery");
    DistantScenery& scroller = scenery.add<DistantScenery>();
    scroller.span = 100;
    Object& behind = w.create("behind", &scenery);
    behind.setPosition({-60, -5, 40});
    Object& inView = w.create("in view", &scenery);
    inView.setPosition({10, -5, 40});
    w.frame();
    EXPECT_FLOAT_EQ(behind.position().x, 40);  // -60 is past -50: one span ahead
    EXPECT_FLOAT_EQ(behind.position().z, 40);
    EXPECT_FLOAT_EQ(inView.position().x, 10);
    cameraObject.setPosition({260, 0, 0});  // far ahead: pieces catch up in whole spans
    w.frame();
    EXPECT_FLOAT_EQ(behind.position().x, 240);
    EXPECT_FLOAT_EQ(inView.position().x, 210);
}
