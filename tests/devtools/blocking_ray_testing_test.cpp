// The ray probe: a blue line for one frame, its log line, and only under --dev in the runner.
#include "devtools/blocking_ray_testing.h"

#include <gtest/gtest.h>

#include "devtools/console_log_handler.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "scenes/main_scene.h"

namespace {

// Compares the whole message, so the trailing space in "Blocking ray testing " has to be given as
// it is logged.
int linesLogged(tl::World& w, const std::string& message) {
    int n = 0;
    for (const tl::LogLine& l : w.log().recent()) n += l.message == message ? 1 : 0;
    return n;
}

}  // namespace

TEST(BlockingRayTesting, DrawsOneBlueLineForOneFrameAndLogsIt) {
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& probe = w.create("Probe");
    probe.setPosition({2, 1, 0});
    // With the probe at (2, 1, 0) and a distance of 5, the line runs along +x from 2 to 7. It is
    // raised half a unit above the probe, hence y 1.5.
    probe.add<BlockingRayTesting>().distance = 5;
    w.frame();
    // An assertion and not an expectation, since the next line indexes the first element.
    ASSERT_EQ(w.graphics().debugLines().size(), 1u);
    const tl::DebugLine& line = w.graphics().debugLines()[0];
    EXPECT_EQ(line.from, tl::Vec3(2, 1.5f, 0));
    EXPECT_EQ(line.to, tl::Vec3(7, 1.5f, 0));
    EXPECT_EQ(line.color, tl::Color(0, 0, 1, 1));
    EXPECT_EQ(linesLogged(w, "Blocking ray testing "), 1);
    // Gone the frame after the probe stops drawing it.
    probe.setActive(false);
    w.frame();
    EXPECT_TRUE(w.graphics().debugLines().empty());
}

TEST(BlockingRayTesting, TheRunnerHasTheProbeAndTheLogOverlayOnlyUnderDev) {
    for (const bool dev : {false, true}) {
        tl::World w{tl::WorldOptions::quiet()};
        // Has to come before the scene is built, because the builder decides by this mode whether
        // to create the probe and the log overlay.
        w.app().setDeveloperMode(dev);
        scenes::buildMainScene(w);
        w.frame();
        SCOPED_TRACE(dev ? "--dev" : "without --dev");
        EXPECT_EQ(w.findFirst<BlockingRayTesting>() != nullptr, dev);
        EXPECT_EQ(w.findFirst<AdsPackage::ConsoleLogHandler>() != nullptr, dev);
        EXPECT_EQ(w.graphics().debugLines().size(), dev ? 1u : 0u);
    }
}
