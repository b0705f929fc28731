// The course's small helpers: objects switched, destroyed or the scene reloaded after delays,
// the animator remote control, and the steady spinner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "levelmode/my_animator_controller.h"
#include "levelmode/rotation_handler.h"
#include "levelmode/timed_object_activator.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/scene_registry.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/vec_near.h"

using AdsPackage::Utilities::MyAnimatorController;
using AdsPackage::Utilities::RotationHandler;
using AdsPackage::Utilities::TimedObjectActivator;
using Action = TimedObjectActivator::Action;

namespace {

// Switches its target on from inside a frame, as a course's own logic would.
struct SwitchOnInFrame : tl::ComponentOf<SwitchOnInFrame> {
    // Set by the test after the component is added and before the first frame, which is the first
    // time it is read.
    tl::Ref<tl::Object> target;
    void onFrame() override { tl::setActive(target, true); }
};

}  // namespace

// The waits count from the frame in which the holder is switched on, not from its creation. The
// checks run along one timeline: A goes a frame later, C after 1 s and B after 1.5 s.
TEST(TimedObjectActivator, SwitchesAndDestroysEachTargetAfterItsOwnDelay) {
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& a = w.create("A");
    tl::Object& b = w.create("B");
    b.setActive(false);
    tl::Object& c = w.create("C");
    tl::Object& d = w.create("D");
    // Kept for asking about C after it is destroyed. The plain reference must not be used any more
    // by then.
    const tl::Ref<tl::Object> cRef(c);
    // Built switched off, so that the entries are in place when it is created.
    tl::Object& holder = w.create("Timed Objects");
    holder.setActive(false);
    holder.add<TimedObjectActivator>().entries.entries = {
        {tl::Ref<tl::Object>(a), Action::Deactivate, 0},
        {tl::Ref<tl::Object>(b), Action::Activate, 1.5f},
        {tl::Ref<tl::Object>(c), Action::Destroy, 1},
        {tl::Ref<tl::Object>(d), Action::Call, 0},
    };
    w.create("Switch").add<SwitchOnInFrame>().target = tl::Ref<tl::Object>(holder);
    // The switch turns the holder on during this frame, and that starts the waits. A is still on
    // afterwards, even with a wait of zero.
    w.frame();
    ASSERT_TRUE(holder.activeSelf());
    EXPECT_TRUE(a.activeSelf()) << "a zero wait still waits for the next frame";
    w.frame();
    EXPECT_FALSE(a.activeSelf());
    // Each pair of runs brackets one wait. About 0.9 s and 1.1 s lie around C's 1 s, then 1.4 s
    // and 1.6 s around B's 1.5 s.
    w.runSeconds(0.9);
    EXPECT_TRUE(cRef.alive());
    w.runSeconds(0.2);
    EXPECT_FALSE(cRef.alive());
    EXPECT_FALSE(b.activeSelf());
    w.runSeconds(0.3);
    EXPECT_FALSE(b.activeSelf()) << "1.4 s";
    w.runSeconds(0.2);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_TRUE(d.activeSelf()) << "a call entry does nothing";
}

TEST(TimedObjectActivator, ReloadsTheSceneItIsIn) {
    tl::World w{tl::WorldOptions::quiet()};
    w.scenes().add("Course", [](tl::World& world) {
        // This builder runs again on a reload, so the new scene gets an activator with its own 0.5
        // s wait. The test stops at 0.6 s, before that second wait is over, and so sees exactly
        // one more load.
        world.create("Timed Objects").add<TimedObjectActivator>().entries.entries = {
            {tl::Ref<tl::Object>(), Action::ReloadLevel, 0.5f}};
    });
    // A second scene gives the reload something to get wrong: the active scene must be Course
    // again and not just any scene.
    w.scenes().add("Elsewhere", [](tl::World&) {});
    ASSERT_TRUE(w.loadSceneNow("Course"));
    const int loads = w.sceneLoadCount();
    w.runSeconds(0.4);
    EXPECT_EQ(w.sceneLoadCount(), loads);
    w.runSeconds(0.2);
    EXPECT_EQ(w.sceneLoadCount(), loads + 1);
    EXPECT_EQ(w.activeSceneName(), "Course");
}

namespace {

// A barrier with an animator: two bools and a trigger, worked by the remote control.
class AnimatorRemote : public ::testing::Test {
  protected:
    // The order in the two lists sets the indexes used by the tests: boolean 0 is Open, boolean 1
    // is Lit and trigger 0 is Honk. The frame at the end lets the remote start up before a test
    // calls it.
    AnimatorRemote() {
        auto controller = std::make_shared<tl::AnimatorController>("barrier");
        controller->addBool("Open");
        controller->addBool("Lit");
        controller->addTrigger("Honk");
        controller->addState("Idle", 1);
        animator = &barrier.add<tl::Animator>(controller);
        remote = &barrier.add<MyAnimatorController>();
        remote->booleanParameters = {"Open", "Lit"};
        remote->triggerParameters = {"Honk"};
        w.frame();
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& barrier = w.create("Barrier");
    // These are pointers because the components are added in the constructor body, once the
    // controller asset has been built.
    tl::Animator* animator = nullptr;
    MyAnimatorController* remote = nullptr;
};

}  // namespace

TEST_F(AnimatorRemote, SetsTheParametersNamedByIndex) {
    remote->toggleBoolean(0);
    EXPECT_TRUE(animator->getBool("Open"));
    EXPECT_FALSE(animator->getBool("Lit"));
    remote->toggleBoolean(0);
    EXPECT_FALSE(animator->getBool("Open"));
    // Called twice on purpose. A toggle would be back at false after the second call, while
    // turning on must leave it true.
    remote->turnOnBoolean(1);
    remote->turnOnBoolean(1);
    EXPECT_TRUE(animator->getBool("Lit"));
    remote->turnOffBoolean(1);
    EXPECT_FALSE(animator->getBool("Lit"));
    // No frame runs between setting and resetting the trigger, so the animator has no chance to
    // use it up and the flag can be read directly.
    remote->setTrigger(0);
    EXPECT_TRUE(animator->getBool("Honk"));
    remote->ResetTrigger(0);
    EXPECT_FALSE(animator->getBool("Honk"));
}

// Index 2 is one past the two booleans, -1 lies before the first and 1 is one past the only
// trigger. Both ends of the range are tried, and each call must log its own warning.
TEST_F(AnimatorRemote, AnIndexOutsideItsListIsLoggedAndChangesNothing) {
    remote->turnOnBoolean(2);
    remote->toggleBoolean(-1);
    remote->setTrigger(1);
    EXPECT_FALSE(animator->getBool("Open"));
    EXPECT_FALSE(animator->getBool("Lit"));
    EXPECT_FALSE(animator->getBool("Honk"));
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "no parameter"), 3);
}

TEST(AnimatorRemoteWithoutAnimator, IsReportedAndDoesNothing) {
    tl::World w{tl::WorldOptions::quiet()};
    auto& remote = w.create("Sign").add<MyAnimatorController>();
    remote.booleanParameters = {"Open"};
    w.frame();
    remote.toggleBoolean(0);
    // The count covers the start-up frame and the toggle together, so the missing animator is
    // reported once and not again on use.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "has no animator"), 1);
}

TEST(RotationHandler, TurnsAQuarterTurnASecondAboutItsOwnAxis) {
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& windmill = w.create("Windmill");
    windmill.setEulerAngles({0, 90, 0});  // its own z axis points along world x
    auto& spin = windmill.add<RotationHandler>();
    // Turning about the object's own z leaves its forward direction alone. A turn about the
    // world's z would swing forward away from x, which the forward checks would catch.
    spin.rotationAxis = {0, 0, 1};
    spin.speed = 90;
    tl::Object& fan = w.create("Fan");
    fan.add<RotationHandler>();  // the default: 8 degrees a second about y
    // 30 frames of 1/60 s are half a second: 90 degrees a second gives 45 degrees, and up.y is the
    // cosine of that, about 0.707. After 60 frames the turn is 90 degrees and up.y is 0.
    w.runFrames(30);
    EXPECT_TRUE(tl::test::near(windmill.forward(), {1, 0, 0})) << "it spins about its own z";
    EXPECT_NEAR(windmill.up().y, std::cos(glm::radians(45.0f)), 1e-3f);
    w.runFrames(30);
    EXPECT_TRUE(tl::test::near(windmill.forward(), {1, 0, 0}));
    EXPECT_NEAR(windmill.up().y, 0, 1e-3f);
    // The absolute value leaves open which way round the windmill turns; only the size of the turn
    // is checked.
    EXPECT_NEAR(std::abs(windmill.up().z), 1, 1e-3f);
    EXPECT_NEAR(fan.localEulerAngles().y, 8, 1e-2f);
}
