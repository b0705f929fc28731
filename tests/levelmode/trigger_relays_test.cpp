// The contact relays of a course: the one-shot relay with its tag, clean-up and re-arming,
// and the plain trigger relay.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "levelmode/collision_and_trigger_handler.h"
#include "levelmode/trigger_handler.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/levelmode/course_fixture.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::Utilities::CollisionAndTriggerHandler;
using AdsPackage::Utilities::TriggerHandler;
using coursetest::driveTo;
using coursetest::kFarAway;

namespace {

// A gate (a trigger zone with an armed relay for "Player") and two movers: the tagged car and
// an untagged stranger.
class TriggerRelay : public ::testing::Test {
  protected:
    // The listeners capture this and count into fields that are initialised before the body runs.
    // Only the trigger side is armed, so collisions has to stay at zero.
    TriggerRelay() {
        relay.comparingTag = "Player";
        relay.isTriggerToBeCalled = true;
        relay.triggerCallBack.addListener([this] { ++raised; });
        relay.collisionCallBack.addListener([this] { ++collisions; });
        w.frame();
    }
    // Driving away again ends the contact, so that the next pass enters the gate anew instead of
    // staying inside it.
    void pass(tl::Object& o) {
        driveTo(w, o, {0, 0, 0});
        driveTo(w, o, kFarAway);
    }

    // The world comes first because the references below point to objects it owns.
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& gate = coursetest::zone(w, "Gate");
    CollisionAndTriggerHandler& relay = gate.add<CollisionAndTriggerHandler>();
    tl::Object& car = coursetest::mover(w, "Car", "Player");
    tl::Object& stranger = coursetest::mover(w, "Stranger", "");
    int raised = 0;
    int collisions = 0;
};

}  // namespace

// The stranger goes first, while the relay is still armed: a wrong tag must leave the flag as it
// was, or the car after it would raise nothing.
TEST_F(TriggerRelay, FiresOnceForTheTaggedCarAndIgnoresOthersWithoutDisarming) {
    pass(stranger);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(relay.isTriggerToBeCalled) << "a stranger does not use up the relay";
    pass(car);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(relay.isTriggerToBeCalled);
    pass(car);
    EXPECT_EQ(raised, 1) << "disarmed until something arms it again";
    EXPECT_EQ(shelltest::countLines(w, "Trigger Called"), 1);
    EXPECT_EQ(collisions, 0) << "the collision relay is another one";
}

TEST_F(TriggerRelay, ReArmsAfterItsDelayOfGameTime) {
    relay.isResetAfterTrigger = true;
    relay.resetAfterTriggerTime = 2;
    pass(car);
    w.runSeconds(1);
    pass(car);
    EXPECT_EQ(raised, 1) << "still disarmed a second later";
    // With the second before it, this takes the time since the first contact past the 2 s delay.
    w.runSeconds(1.1);
    EXPECT_TRUE(relay.isTriggerToBeCalled);
    pass(car);
    EXPECT_EQ(raised, 2);
}

TEST_F(TriggerRelay, CanDestroyBothSidesEachAfterItsDelay) {
    relay.isTriggeredObjectDestroyAfterTrigger = true;
    relay.triggeredObjectDestroyAfterTriggerTime = 0.5f;
    relay.isScriptedObjectDestroyAfterTrigger = true;
    relay.scriptedObjectDestroyAfterTriggerTime = 1;
    // Once destroyed, the objects can no longer be reached through the plain references car and
    // gate; a Ref can still be asked whether its object is alive.
    const tl::Ref<tl::Object> carRef(car), gateRef(gate);
    driveTo(w, car, {0, 0, 0});
    EXPECT_EQ(raised, 1);
    w.runSeconds(0.4);
    EXPECT_TRUE(carRef.alive());
    w.runSeconds(0.2);
    EXPECT_FALSE(carRef.alive());
    EXPECT_TRUE(gateRef.alive());
    // Both delays run from the same contact: the car goes between 0.4 and 0.6 s, the gate between
    // 0.6 and 1.1 s. Waiting for the car first would have kept the gate until 1.5 s.
    w.runSeconds(0.5);
    EXPECT_FALSE(gateRef.alive());
}

TEST(CollisionRelay, FiresOnceWhenTheTaggedBallLandsAndBounces) {
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& ground = w.create("Ground");
    ground.add<tl::BoxCollider>(tl::Vec3(10, 1, 10));
    auto& relay = ground.add<CollisionAndTriggerHandler>();
    relay.comparingTag = "Player";
    relay.isCollisionToBeCalled = true;
    relay.isTriggerToBeCalled = true;  // armed, but a landing is no trigger contact
    int collisions = 0, triggers = 0;
    relay.collisionCallBack.addListener([&] { ++collisions; });
    relay.triggerCallBack.addListener([&] { ++triggers; });
    // The untagged ball lands as well, to show that its contact neither raises the event nor
    // disarms the relay for the tagged one.
    for (const char* tag : {"Untagged", "Player"}) {
        tl::Object& ball = w.create(std::string("Ball ") + tag);
        ball.setTag(tag);
        // The balls drop from the same height 4 m apart, so with a radius of 0.5 they do not touch
        // each other on the way down.
        ball.setPosition({tag[0] == 'P' ? 2.0f : -2.0f, 3, 0});
        ball.add<tl::Body>();
        ball.add<tl::SphereCollider>(0.5f);
    }
    w.runSeconds(3);
    // One event for two landings: the untagged ball is filtered out, and further contacts of the
    // tagged ball find the relay disarmed.
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(triggers, 0);
    EXPECT_EQ(shelltest::countLines(w, "Collision called"), 1);
    // The two sides are armed separately, so a collision uses up only its own flag.
    EXPECT_TRUE(relay.isTriggerToBeCalled);
}

namespace {

struct RelayCase {
    const char* name;
    const char* comparingTag;
    const char* moverTag;
    int expected;  // events of each kind for one pass with three steps inside
    // Kept apart from expected because stays are counted per physics step, while entering and
    // leaving happen once per pass.
    int stays;
};

void PrintTo(const RelayCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case builds its own world in the test body, so no fixture state is needed.
class PlainRelay : public ::testing::TestWithParam<RelayCase> {};

}  // namespace

// Unlike the one-shot relay, this one has no flag to arm; the tag alone decides whether a contact
// is passed on.
TEST_P(PlainRelay, RaisesEnterEveryStayAndExit) {
    const RelayCase& c = GetParam();
    tl::World w{tl::WorldOptions::quiet()};
    auto& relay = coursetest::zone(w, "Zone").add<TriggerHandler>();
    relay.comparingTag = c.comparingTag;
    int enters = 0, stays = 0, exits = 0;
    relay.TriggerEnterEvent.addListener([&] { ++enters; });
    relay.TriggerStayEvent.addListener([&] { ++stays; });
    relay.TriggerExitEvent.addListener([&] { ++exits; });
    tl::Object& visitor = coursetest::mover(w, "Visitor", c.moverTag);
    w.frame();
    driveTo(w, visitor, {0, 0, 0});
    // Three steps inside give exactly three stays, so the arrival counts as an enter and not as a
    // stay too.
    coursetest::stepPhysics(w, 3);
    driveTo(w, visitor, kFarAway);
    EXPECT_EQ(enters, c.expected);
    EXPECT_EQ(stays, c.stays);
    EXPECT_EQ(exits, c.expected);
    // The log line follows the raised event: a visitor with the wrong tag leaves no line either.
    EXPECT_EQ(shelltest::countLines(w, "Trigger Stay"), c.stays);
}

// An empty comparingTag lets the untagged visitor through, while "Player" turns the same visitor
// away and all three counts stay at zero.
INSTANTIATE_TEST_SUITE_P(Cases, PlainRelay,
                         ::testing::Values(RelayCase{"NoTagCountsEveryone", "", "", 1, 3},
                                           RelayCase{"TheTagCounts", "Player", "Player", 1, 3},
                                           RelayCase{"OtherTagsDoNot", "Player", "", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
