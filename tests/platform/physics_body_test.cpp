// Pushing bodies: forces and torques for one step, spin read and set, and what a kinematic
// body does with them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// Calls a function before every physics step.
struct EachStep : ComponentOf<EachStep> {
    // May be empty, which means no work before the step; a test clears it to stop pushing.
    std::function<void()> fn;
    void onPhysicsStep() override {
        if (fn) fn();
    }
};

// Refers to things owned by the world, so a Ball must not be used after its world or its object is
// gone.
struct Ball {
    Object& object;
    Body& body;
    EachStep& hook;
};

// Gravity is off, so any velocity or spin a test measures comes from its own pushes.
Ball floatingBall(World& w, float mass) {
    Object& o = w.create("ball");
    Body& body = o.add<Body>();
    body.mass = mass;
    body.useGravity = false;
    o.add<SphereCollider>(0.5f);
    EachStep& hook = o.add<EachStep>();
    return {o, body, hook};
}

// Runs frames until the step counter has grown by count. Frames are not counted, because a frame
// may pass without a physics step.
void steps(World& w, int count) {
    const auto target = w.physics().stepCount() + std::uint64_t(count);
    while (w.physics().stepCount() < target) w.frame();
}

}  // namespace

TEST(PhysicsBody, AForceActsForOneStepAsForceOverMass) {
    World w;
    Ball ball = floatingBall(w, 4);
    // Lets the body join the simulation first, so that the steps measured later all act on it.
    steps(w, 2);
    const float dt = w.clock().fixedDeltaTime();

    int pushes = 0;
    ball.hook.fn = [&] {
        // Pushes in the first ten of twenty steps. In the other ten the velocity must hold its
        // value: 8 / 4 = 2 m/s2 over ten steps of 0.02 s gives 0.4 m/s.
        if (pushes++ < 10) ball.body.addForce({8, 0, 0});
    };
    steps(w, 20);
    EXPECT_TRUE(near(ball.body.velocity(), {8.0f / 4 * dt * 10, 0, 0}, 1e-4f))
        << "ten steps of 2 m/s2, then no more";

    // Pushes given between steps add up for the coming one only.
    ball.hook.fn = nullptr;
    ball.body.setVelocity({0, 0, 0});
    ball.body.addForce({0, 4, 0});
    ball.body.addForce({0, 4, 0});
    // Three steps, but only the first may use the forces: 2 m/s2 for 0.02 s is 0.04 m/s. A force
    // kept for all three would give 0.12.
    steps(w, 3);
    EXPECT_TRUE(near(ball.body.velocity(), {0, 8.0f / 4 * dt, 0}, 1e-4f));
}

TEST(PhysicsBody, ATorqueSpinsItAndSpinCanBeReadAndSet) {
    World w;
    Ball ball = floatingBall(w, 1);
    steps(w, 2);
    ball.body.addTorque({0, 1, 0});
    steps(w, 1);
    // Only the direction is checked, as the size of the spin depends on the inertia of the shape.
    EXPECT_GT(ball.body.angularVelocity().y, 0);
    EXPECT_NEAR(ball.body.angularVelocity().x, 0, 1e-6f);

    ball.body.setAngularVelocity({0, 0, 3});
    EXPECT_TRUE(near(ball.body.angularVelocity(), {0, 0, 3}));
    const Quat before = ball.object.rotation();
    steps(w, 5);
    // The inverse of the old rotation times the new one leaves just the turn made in between. 3
    // rad/s for five steps of 0.02 s is 0.3 rad, about 17.2 degrees.
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * ball.object.rotation()));
    EXPECT_NEAR(turned, glm::degrees(3 * 5 * w.clock().fixedDeltaTime()), 0.5f);

    // A spin set before the body joins the simulation is kept for it.
    Ball late = floatingBall(w, 1);
    // No step has run since this body was made, so the value must be kept until the step that
    // takes the body in.
    late.body.setAngularVelocity({1, 0, 0});
    steps(w, 1);
    EXPECT_TRUE(near(late.body.angularVelocity(), {1, 0, 0}, 1e-3f));
}

TEST(PhysicsBody, KinematicBodiesIgnorePushesAndHaveNoSpin) {
    World w;
    Ball ball = floatingBall(w, 1);
    ball.body.kinematic = true;
    ball.object.setPosition({1, 2, 3});
    steps(w, 2);
    ball.body.addForce({100, 0, 0});
    ball.body.addTorque({0, 100, 0});
    ball.body.setAngularVelocity({0, 5, 0});
    // Enough steps for a push to show, if a kinematic body took one: the object has to stay where
    // it was put.
    steps(w, 5);
    EXPECT_TRUE(near(ball.object.position(), {1, 2, 3}));
    EXPECT_TRUE(near(ball.body.angularVelocity(), {0, 0, 0}));

    // Turned simulated, it starts from standing: the pushes were dropped, not saved up.
    ball.body.kinematic = false;
    // With gravity off, only a saved push could move the ball now. The force of 100 on a mass of 1
    // would show as 2 m/s after a single step.
    steps(w, 3);
    EXPECT_TRUE(near(ball.body.velocity(), {0, 0, 0}));
    EXPECT_TRUE(near(ball.body.angularVelocity(), {0, 0, 0}));
}

TEST(PhysicsBody, NonFinitePushesAndSpinsAreRefusedWithAWarning) {
    // Quiet, because the warnings are expected here.
    World w(WorldOptions::quiet());
    Ball ball = floatingBall(w, 1);
    steps(w, 2);
    ball.body.addForce({NAN, 0, 0});
    ball.body.addTorque({0, INFINITY, 0});
    ball.body.setAngularVelocity({0, 0, NAN});
    steps(w, 2);
    // A NaN that entered the simulation would spread into the position at the next step, so the
    // position is checked along with the spin.
    EXPECT_TRUE(near(ball.object.position(), {0, 0, 0}));
    EXPECT_TRUE(near(ball.body.angularVelocity(), {0, 0, 0}));
    int warnings = 0;
    for (const LogLine& line : w.log().recent())
        warnings +=
            line.level == LogLevel::Warning && line.message.find("non-finite") != std::string::npos;
    // One warning for each of the three refused calls.
    EXPECT_EQ(warnings, 3);
}
