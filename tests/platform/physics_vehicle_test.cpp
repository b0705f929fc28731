// The raycast vehicle: a small jeep on a flat static box rests on its springs, speeds up by
// force over mass, holds a capped top speed, brakes, steers round a circle, climbs a ramp,
// is put back on its wheels by a reset, stands still as a display, and repeats itself bit for
// bit. Bad values are logged and made safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheeled_vehicle.h"
#include "tests/support/vec_near.h"

using namespace tl;

namespace {

// A small forest jeep: 1100 kg, 2.1 m between the axles, four driven wheels, front steering.
constexpr float kMass = 1100;
// Over kMass this gives 2600 / 1100 = 2.36 m/s², the figure behind the run times below: 22 m/s
// takes about 9.3 s from standing.
constexpr float kEngine = 2600;
constexpr float kTopSpeed = 22;
// Used both as the wheel radius and as the height of the wheel centres above the origin, so an
// origin at y = 0 means the wheels just touch flat ground.
constexpr float kRadius = 0.38f;
// Must match the axle positions in jeepWheels(), 1.08 in front and 1.02 behind; the turning test
// works out its circle from it.
constexpr float kWheelbase = 2.1f;
constexpr float kStep = 0.02f;

// Sets the vehicle's inputs before every physics step.
struct Pilot : ComponentOf<Pilot> {
    // May be empty, and then the inputs are left as they are. A function that writes only some
    // inputs leaves the others at their last values.
    std::function<void(WheeledVehicle&)> drive;
    void onPhysicsStep() override {
        // The vehicle is looked up on the same object at each step and used without a null check,
        // so a Pilot with a drive function needs a WheeledVehicle beside it.
        if (drive) drive(*get<WheeledVehicle>());
    }
};

// References to one jeep's parts, which live in the World. Copies of a Car name the same jeep, and
// a reference is dead once its component or object is destroyed.
struct Car {
    Object& chassis;
    Body& body;
    WheeledVehicle& vehicle;
    Pilot& pilot;

    float height() const { return chassis.position().y; }
    // Compass heading in degrees: 0 along +z, 90 along +x.
    float heading() const {
        // x goes first in atan2, so the angle is measured from +z. The result jumps between 180
        // and -180, so a caller adding up turns has to unwrap it.
        const Vec3 f = chassis.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Full throttle up to a speed, then none: the cap the game puts on the engine.
    void cruise(float speed, float steering = 0) {
        // Speed and steering are captured by value because the function runs in later steps, long
        // after this call has returned. The sign of the speed picks the direction: below 5 m/s
        // cruise(5) gives +2600, while cruise(-5) gives -2600.
        pilot.drive = [speed, steering](WheeledVehicle& v) {
            v.engineForce =
                std::abs(v.forwardSpeed()) < std::abs(speed) ? (speed < 0 ? -kEngine : kEngine) : 0;
            // Written every step, so braking left over from an earlier drive function does not
            // work against the engine.
            v.brakeForce = 0;
            v.steering = steering;
        };
    }
};

// The order matters to the tests, which pick wheels by index: 0 and 1 are the front pair, 2 and 3
// the rear pair, with the -x side first in each. Only wheels with z > 0 steer.
std::vector<VehicleWheel> jeepWheels() {
    std::vector<VehicleWheel> wheels;
    for (const Vec3 at : {Vec3{-0.8f, kRadius, 1.08f}, Vec3{0.8f, kRadius, 1.08f},
                          Vec3{-0.8f, kRadius, -1.02f}, Vec3{0.8f, kRadius, -1.02f}})
        wheels.push_back({.position = at, .radius = kRadius, .steers = at.z > 0});
    return wheels;
}

// Builds a jeep with its origin at ground level between the wheels. The box is 0.9 high and
// centred at 0.9, so it spans 0.45 to 1.35 above the origin and leaves room for the springs to
// give.
Car makeCar(World& w, const Vec3& at = {0, 0, 0}, const Quat& rotation = Quat(1, 0, 0, 0)) {
    Object& o = w.create("jeep");
    o.setPositionAndRotation(at, rotation);
    Body& body = o.add<Body>();
    body.mass = kMass;
    o.add<BoxCollider>(Vec3(1.6f, 0.9f, 3.3f), Vec3(0, 0.9f, 0));
    WheeledVehicle& vehicle = o.add<WheeledVehicle>();
    vehicle.wheels = jeepWheels();
    return {o, body, vehicle, o.add<Pilot>()};
}

// A flat static box whose top is y = 0.
void flatGround(World& w) {
    // One unit thick and centred at -0.5, so it fills y from -1 to 0. It gets no Body.
    w.create("ground").add<BoxCollider>(Vec3(2000, 1, 2000), Vec3(0, -0.5f, 0));
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool logged(World& w, const std::string& part) {
    for (const LogLine& line : w.log().recent())
        if (line.message.find(part) != std::string::npos) return true;
    return false;
}

class VehicleTest : public ::testing::Test {
  protected:
    // The ground is in the world before a test body creates its jeep; w is a member, so it is
    // already built when this runs.
    VehicleTest() { flatGround(w); }
    // Frames until `seconds` of game time (whole physics steps) have passed.
    void run(float seconds) { w.runSeconds(seconds); }
    // Calls `each` after every frame, so it sees the state that frame left behind. The frame count
    // is rounded, since a quotient such as 99.9999 would otherwise be cut to 99.
    void runWhile(float seconds, const std::function<void()>& each) {
        const int frames = int(std::lround(seconds / w.frameTime()));
        for (int i = 0; i < frames; ++i) {
            w.frame();
            each();
        }
    }

    World w{WorldOptions::quiet()};
};

}  // namespace

// Starts 0.3 up so the springs have to settle. Under the jeep's own weight the wheels must come to
// rest where jeepWheels() puts them, not at the end of their travel.
TEST_F(VehicleTest, RestsOnItsSpringsWhereItsWheelsWereModelledWithoutJitter) {
    Car car = makeCar(w, {0, 0.3f, 0});
    run(3);
    const float settled = car.height();
    float lowest = settled, highest = settled;
    runWhile(2, [&] {
        lowest = std::min(lowest, car.height());
        highest = std::max(highest, car.height());
    });
    EXPECT_NEAR(settled, 0, 0.01f) << "the loaded springs put the origin on the ground";
    EXPECT_LT(highest - lowest, 1e-3f) << "standing still, the chassis does not twitch";
    ASSERT_EQ(car.vehicle.groundedWheels(), 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(test::near(car.vehicle.wheelLocalPosition(i), jeepWheels()[i].position, 0.01f))
            << "wheel " << i;
        EXPECT_NEAR(car.vehicle.wheelPosition(i).y, kRadius, 0.01f) << "wheel " << i;
    }
}

TEST_F(VehicleTest, DroppedItLandsOnItsWheelsWithoutSinkingOrBouncingOff) {
    Car car = makeCar(w, {0, 1.5f, 0});
    // -1 lies below any height this test accepts, so the first sample after touching down replaces
    // it.
    float lowest = car.height(), highestAfterTouch = -1;
    bool touched = false;
    runWhile(4, [&] {
        lowest = std::min(lowest, car.height());
        // Stays true once a wheel has touched. Without this the 1.5 drop height would count as a
        // bounce.
        touched = touched || car.vehicle.groundedWheels() > 0;
        if (touched) highestAfterTouch = std::max(highestAfterTouch, car.height());
    });
    ASSERT_TRUE(touched);
    // The box's underside is 0.45 above the origin: it never reaches the ground.
    EXPECT_GT(lowest, -0.3f) << "the springs take the landing";
    EXPECT_LT(highestAfterTouch, 0.35f) << "it does not bounce back up after landing";
    EXPECT_NEAR(car.height(), 0, 0.01f);
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

struct PullCase {
    // Becomes part of the generated test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    float engine;
};

// WithParamInterface adds GetParam() to a fixture that already derives from Test through
// VehicleTest; the other parameterised fixtures here are built the same way.
class VehiclePullTest : public VehicleTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(VehiclePullTest, EngineForceSpeedsItUpByForceOverMassAlongItsAxis) {
    Car car = makeCar(w);
    run(1);
    const float engine = GetParam().engine;
    car.pilot.drive = [engine](WheeledVehicle& v) { v.engineForce = engine; };
    run(1);
    const float v1 = car.vehicle.forwardSpeed();
    run(2);
    const float v3 = car.vehicle.forwardSpeed();
    // The gain between 1 s and 3 s of pulling, divided by those 2 s, leaves out whatever happened
    // at the start. Full throttle should give 2.36 m/s² and half throttle 1.18, each within a
    // tenth.
    EXPECT_NEAR((v3 - v1) / 2, engine / kMass, 0.1f * std::abs(engine) / kMass);
    EXPECT_NEAR(car.chassis.position().x, 0, 0.1f) << "pulls straight";
    EXPECT_NEAR(car.heading(), 0, 0.5f);
    EXPECT_EQ(car.chassis.position().z > 0, engine > 0) << "moves the way the force points";
}

INSTANTIATE_TEST_SUITE_P(Directions, VehiclePullTest,
                         ::testing::Values(PullCase{"Forwards", kEngine},
                                           PullCase{"Backwards", -kEngine},
                                           PullCase{"HalfThrottle", kEngine / 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, ReachesAndHoldsTopSpeedWhenTheEngineIsCappedThere) {
    Car car = makeCar(w);
    run(1);
    car.cruise(kTopSpeed);
    // Reaching 22 m/s takes about 9.3 s, so more than 5 s are left to settle at the cap before
    // sampling starts.
    run(15);
    float slowest = car.vehicle.forwardSpeed(), fastest = slowest;
    runWhile(3, [&] {
        slowest = std::min(slowest, car.vehicle.forwardSpeed());
        fastest = std::max(fastest, car.vehicle.forwardSpeed());
    });
    EXPECT_GT(slowest, kTopSpeed * 0.98f);
    EXPECT_LT(fastest, kTopSpeed * 1.02f);
    EXPECT_NEAR(car.heading(), 0, 1.0f);
    EXPECT_NEAR(car.height(), 0, 0.03f) << "on its wheels at speed";
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

struct BrakeCase {
    const char* name;
    float brake;  // newtons, all wheels
};

class VehicleBrakeTest : public VehicleTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(VehicleBrakeTest, BrakeForceStopsItAtForceOverMassAndHoldsIt) {
    Car car = makeCar(w);
    run(1);
    // Sets the speed directly instead of driving up to it; the 0.2 s that follow let the wheels
    // and springs adapt before the starting speed is read.
    car.body.setVelocity({0, 0, 20});
    run(0.2f);
    const float from = car.vehicle.forwardSpeed();
    const float brake = GetParam().brake;
    car.pilot.drive = [brake](WheeledVehicle& v) { v.brakeForce = brake; };
    float stoppedAfter = -1;
    runWhile(6, [&] {
        // Only the first crossing is kept, with -1 meaning not stopped yet. From 20 m/s the firm
        // brake needs about 1.8 s and the gentle one 4.4 s, both within the 6 s watched.
        if (stoppedAfter < 0 && car.vehicle.forwardSpeed() < 0.05f)
            stoppedAfter = float(w.clock().gameTime());
    });
    ASSERT_GT(stoppedAfter, 0) << "it stops";
    const float expected = from / (brake / kMass);
    // 1.2 is the game time that passed before braking, run(1) plus run(0.2f). Change those runs
    // and this number has to change too.
    EXPECT_NEAR(stoppedAfter - 1.2f, expected, 0.15f * expected);
    const Vec3 stoppedAt = car.chassis.position();
    run(2);
    EXPECT_TRUE(test::near(car.chassis.position(), stoppedAt, 0.01f)) << "and stays stopped";
}

INSTANTIATE_TEST_SUITE_P(Forces, VehicleBrakeTest,
                         ::testing::Values(BrakeCase{"Firm", 12000}, BrakeCase{"Gentle", 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
    const char* name;
    float steering;
};

class VehicleTurnTest : public VehicleTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(VehicleTurnTest, SteeringDrivesItRoundACircleOfTheSteeringGeometry) {
    Car car = makeCar(w);
    run(1);
    const float steering = GetParam().steering;
    car.cruise(5, steering);
    // Up to speed on the circle, then once round it.
    run(4);
    const Vec3 start = car.chassis.position();
    float turned = 0, last = car.heading(), farthest = 0;
    int frames = 0;
    // The frame limit ends the loop if the jeep never comes round; the assertion after it then
    // fails instead of the test hanging.
    while (std::abs(turned) < 360 && frames++ < 3000) {
        w.frame();
        float delta = car.heading() - last;
        // Takes out the jump at 180 degrees: going from 179 to -179 gives -358, which becomes +2.
        // This holds as long as the jeep turns less than half a circle in a frame.
        delta -= 360 * std::round(delta / 360);
        turned += delta;
        last = car.heading();
        farthest = std::max(farthest, glm::length(car.chassis.position() - start));
    }
    ASSERT_GE(std::abs(turned), 360) << "it comes round";
    EXPECT_EQ(turned > 0, steering > 0) << "positive steering turns right (clockwise from above)";
    // At 15 degrees this is 2.1 / 0.268 = 7.8 m, at 30 degrees 3.6 m. It is the radius at the
    // middle of the rear axle; the origin, 1.02 m further forward, runs slightly wider, which the
    // tolerance below allows for.
    const float radius = kWheelbase / std::tan(glm::radians(std::abs(steering)));
    // On a full circle the point farthest from the start lies straight across, so the largest
    // distance is the diameter.
    EXPECT_NEAR(farthest / 2, radius, 0.25f * radius);
    EXPECT_LT(glm::length(car.chassis.position() - start), 0.1f * radius) << "a closed circle";
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Sides, VehicleTurnTest,
                         ::testing::Values(TurnCase{"Right", 15}, TurnCase{"Left", -15},
                                           TurnCase{"SharpRight", 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, DrivesUpAGentleRampOntoALedge) {
    // An 8 degree slope from the ground at z = 10 up to a ledge 2.1 m high.
    const float slope = 8, length = 15;
    // For 8 degrees and a length of 15 the rise is 2.09 and the horizontal run 14.85, so the slope
    // ends at z = 24.85.
    const float rise = length * std::sin(glm::radians(slope));
    const float run2 = length * std::cos(glm::radians(slope));
    Object& ramp = w.create("ramp");
    // A negative turn about x lifts the +z end. It must be set before the position, which uses the
    // ramp's rotation to move the box half its thickness down from the slope line.
    ramp.setEulerAngles({-slope, 0, 0});
    ramp.setPosition(Vec3(0, rise / 2, 10 + run2 / 2) -
                     ramp.rotation() * Vec3(0, 0.25f, 0));  // top face through the slope line
    ramp.add<BoxCollider>(Vec3(6, 0.5f, length));
    Object& ledge = w.create("ledge");
    // The ledge is 40 long, so a centre 20 beyond the end of the slope makes its near edge meet
    // the top of the ramp, and half the rise puts its top level with it.
    ledge.setPosition({0, rise / 2, 10 + run2 + 20});
    ledge.add<BoxCollider>(Vec3(6, rise, 40));

    Car car = makeCar(w);
    run(1);
    car.cruise(8);
    float slowestOnRamp = 100;
    runWhile(8, [&] {
        const float z = car.chassis.position().z;
        // By z = 12 the rear axle, 1.02 m behind the origin, has passed the foot of the slope at
        // 10.
        if (z > 12 && z < 10 + run2)
            slowestOnRamp = std::min(slowestOnRamp, car.vehicle.forwardSpeed());
    });
    // Also guards the next check: a jeep that never reached the ramp would leave slowestOnRamp at
    // 100 and pass it.
    ASSERT_GT(car.chassis.position().z, 10 + run2 + 5) << "it got over the top";
    EXPECT_GT(slowestOnRamp, 5) << "the slope does not stall it";
    EXPECT_NEAR(car.height(), rise, 0.05f) << "riding on the ledge";
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

TEST_F(VehicleTest, ResetPutsAnUpturnedVehicleBackOnItsWheelsAtRest) {
    Car car = makeCar(w, {0, 2.5f, 0}, quatAngleAxis(180, {0, 0, 1}));
    run(3);
    ASSERT_LT(car.chassis.up().y, -0.9f) << "lying on its roof";
    ASSERT_EQ(car.vehicle.groundedWheels(), 0);

    const Vec3 lying = car.chassis.position();
    // The jeep is lying still by now, so it is given a spin for reset() to clear. The three checks
    // after the reset come before any further step, so it has to take effect at once.
    car.body.setAngularVelocity({1, 2, 3});
    car.vehicle.reset(lying + Vec3(0, 3, 0), Quat(1, 0, 0, 0));
    EXPECT_TRUE(test::near(car.body.velocity(), Vec3(0)));
    EXPECT_TRUE(test::near(car.body.angularVelocity(), Vec3(0)));
    EXPECT_TRUE(test::near(car.chassis.position(), lying + Vec3(0, 3, 0)));
    run(4);
    EXPECT_GT(car.chassis.up().y, 0.999f) << "upright";
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
    EXPECT_NEAR(car.height(), 0, 0.01f);
    EXPECT_NEAR(car.chassis.position().x, lying.x, 0.05f) << "it comes straight down";
    EXPECT_NEAR(car.chassis.position().z, lying.z, 0.05f);
}

struct DisplayCase {
    const char* name;
    bool driveFirst;
};

class VehicleDisplayTest : public VehicleTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(VehicleDisplayTest, AKinematicVehicleStandsStillWithItsWheelsAtRest) {
    Car car = makeCar(w, {3, 0, 3}, quatAngleAxis(30, {0, 1, 0}));
    if (GetParam().driveFirst) {
        run(1);
        car.cruise(10, 10);
        run(3);
        ASSERT_TRUE(car.vehicle.simulated());
    }
    // Switching to kinematic is expected to take the vehicle out of the physics world, wheels
    // included. The short run below lets that happen before the reference placement is read.
    car.body.kinematic = true;
    car.body.useGravity = false;
    car.cruise(10, 10);  // the inputs stay set: a display ignores them
    run(0.1f);
    const Vec3 at = car.chassis.position();
    const Quat facing = car.chassis.rotation();
    run(2);
    // Compared exactly, without a tolerance: a display must not drift at all.
    EXPECT_EQ(car.chassis.position(), at);
    EXPECT_EQ(car.chassis.rotation(), facing);
    EXPECT_FALSE(car.vehicle.simulated());
    EXPECT_EQ(w.physics().vehicleCount(), 0u);
    EXPECT_EQ(car.vehicle.groundedWheels(), 0);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(car.vehicle.wheelLocalPosition(i), jeepWheels()[i].position) << "wheel " << i;

    // Driven again, it starts from standing and finds the ground.
    car.body.kinematic = false;
    car.body.useGravity = true;
    // Clears the throttle and steering that cruise() kept writing; the brake is already 0 from
    // there.
    car.pilot.drive = [](WheeledVehicle& v) { v.engineForce = v.steering = 0; };
    run(2);
    EXPECT_TRUE(car.vehicle.simulated());
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
    // Multiplying by (1, 0, 1) drops the vertical part. After driving, the jeep had been going
    // several metres per second, and that speed must not come back.
    EXPECT_LT(glm::length(car.body.velocity() * Vec3(1, 0, 1)), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Moments, VehicleDisplayTest,
                         ::testing::Values(DisplayCase{"FromTheStart", false},
                                           DisplayCase{"AfterDriving", true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct Track {
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
};

// A drive with throttle, braking, reverse and steering changes, recorded every frame.
Track recordDrive() {
    // Each call builds its own world, so the second recording starts from nothing the first one
    // left in its world.
    World w(WorldOptions::quiet());
    flatGround(w);
    Car car = makeCar(w, {1, 0.2f, -2});
    int step = 0;
    car.pilot.drive = [&step](WheeledVehicle& v) {
        // Counts physics steps, not frames: throttle up to step 149, braking from 150 to 249,
        // reverse from then on. Nothing may depend on time or chance here, or the two recordings
        // would differ.
        ++step;
        v.engineForce = step < 150 ? kEngine : step < 250 ? 0 : -kEngine;
        v.brakeForce = step >= 150 && step < 250 ? 8000 : 0;
        v.steering = 25 * std::sin(float(step) * 0.05f);
    };
    Track t;
    for (int i = 0; i < 400; ++i) {
        w.frame();
        t.positions.push_back(car.chassis.position());
        t.rotations.push_back(car.chassis.rotation());
    }
    return t;
}

}  // namespace

TEST(VehicleDeterminism, TheSameInputsGiveTheSamePlacementsBitForBit) {
    const Track a = recordDrive();
    const Track b = recordDrive();
    ASSERT_EQ(a.positions.size(), b.positions.size());
    // Two jeeps that never moved would match as well, so the drive has to cover some ground first.
    EXPECT_GT(glm::length(a.positions.back() - a.positions.front()), 5) << "it went somewhere";
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        // Exact comparison is the point here. ASSERT stops at the first frame that differs, which
        // is the one worth looking at.
        ASSERT_EQ(a.positions[i], b.positions[i]) << "frame " << i;
        ASSERT_EQ(a.rotations[i], b.rotations[i]) << "frame " << i;
    }
}

TEST_F(VehicleTest, WheelPlacementsShowSpinSteeringAndSpringTravel) {
    Car car = makeCar(w);
    run(1);
    car.cruise(5, 20);
    run(2);
    // The axles: the front pair turned by the steering, the rear pair square to the chassis.
    const Vec3 frontAxle = car.vehicle.wheelLocalRotation(0) * Vec3(1, 0, 0);
    const Vec3 rearAxle = car.vehicle.wheelLocalRotation(2) * Vec3(1, 0, 0);
    // A wheel spins about its own x axis, which leaves (1, 0, 0) where it is, so the turned axle
    // shows the steering alone.
    EXPECT_TRUE(test::near(frontAxle, quatAngleAxis(20, {0, 1, 0}) * Vec3(1, 0, 0), 1e-3f));
    EXPECT_TRUE(test::near(rearAxle, Vec3(1, 0, 0), 1e-3f));

    // Straight ahead, a rear wheel turns once for every 2 pi r of road, rolling forwards.
    car.cruise(5);
    run(2);
    // A turn by a about x is the quaternion x = sin(a/2), w = cos(a/2), so this gives a back,
    // somewhere between -2 pi and 2 pi. It only works for a wheel that does not steer.
    const auto spinOf = [](const Quat& q) { return 2 * std::atan2(q.x, q.w); };
    float spun = 0, last = spinOf(car.vehicle.wheelLocalRotation(2)), rolled = 0;
    Vec3 lastAt = car.chassis.position();
    runWhile(1, [&] {
        // The angle can jump by whole turns, so the nearest whole number of turns is taken off:
        // from 6.2 to -6.2 is -12.4, which becomes about +0.17. At 5 m/s the wheel turns about 13
        // radians a second, which must stay under half a turn per frame.
        float delta = spinOf(car.vehicle.wheelLocalRotation(2)) - last;
        delta -=
            2 * std::numbers::pi_v<float> * std::round(delta / (2 * std::numbers::pi_v<float>));
        spun += delta;
        last = spinOf(car.vehicle.wheelLocalRotation(2));
        rolled += glm::length(car.chassis.position() - lastAt);
        lastAt = car.chassis.position();
    });
    EXPECT_GT(spun, 0) << "the top of a wheel rolling forwards goes forwards";
    EXPECT_NEAR(spun * kRadius, rolled, 0.03f * rolled);

    // Pressed down, the springs give: the wheels ride up into the chassis.
    const float restingY = car.vehicle.wheelLocalPosition(1).y;
    // Pushes down with the jeep's own weight again at every step, about 10800 N, so the springs
    // carry twice their usual load. The vehicle's inputs are not touched.
    car.pilot.drive = [&car](WheeledVehicle&) { car.body.addForce({0, -kMass * 9.81f, 0}); };
    run(2);
    EXPECT_GT(car.vehicle.wheelLocalPosition(1).y, restingY + 0.08f);
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

TEST_F(VehicleTest, WheelRaysLookThroughTriggersAndTheChassisItself) {
    // The zone's top is at y = 0.5 and the jeep starts inside it. Wheels that took it for ground
    // would hold the chassis above 0, which the height check would show.
    Object& zone = w.create("zone");
    zone.setPosition({0, 0.25f, 0});
    zone.add<BoxCollider>(Vec3(10, 0.5f, 10)).isTrigger = true;
    Car car = makeCar(w, {0, 0.3f, 0});
    // A trigger on the chassis, round the wheels, is not ground either.
    car.chassis.add<BoxCollider>(Vec3(2, 1, 4), Vec3(0, 0.3f, 0)).isTrigger = true;
    run(3);
    EXPECT_NEAR(car.height(), 0, 0.01f);
    EXPECT_EQ(car.vehicle.groundedWheels(), 4);
}

TEST_F(VehicleTest, NonFiniteInputsCountAsNothingAndAreLoggedOnce) {
    Car car = makeCar(w);
    run(1);
    car.pilot.drive = [](WheeledVehicle& v) {
        v.engineForce = std::nanf("");
        v.steering = INFINITY;
        v.brakeForce = -5;
    };
    run(2);
    EXPECT_TRUE(finite(car.chassis.position()));
    // The negative brake must not push the jeep either, so it stays where it stood.
    EXPECT_NEAR(car.chassis.position().z, 0, 0.01f);
    EXPECT_TRUE(logged(w, "non-finite engine, brake or steering"));
    // The bad values are written at every step for 2 s, yet one line is expected. begin() and
    // end() come from separate calls, so recent() has to return the same container both times.
    const auto lines = std::count_if(
        w.log().recent().begin(), w.log().recent().end(),
        [](const LogLine& l) { return l.message.find("non-finite engine") != std::string::npos; });
    EXPECT_EQ(lines, 1);
}

TEST_F(VehicleTest, OutOfRangeWheelValuesAreClampedWithAWarning) {
    Car car = makeCar(w, {0, 0.3f, 0});
    // One bad field on each of three wheels: a negative radius, a NaN stiffness and a negative
    // damping. The fourth wheel keeps its proper values.
    car.vehicle.wheels[0].radius = -1;
    car.vehicle.wheels[1].stiffness = std::nanf("");
    car.vehicle.wheels[2].damping = -3;
    run(3);
    EXPECT_TRUE(logged(w, "clamped"));
    EXPECT_TRUE(finite(car.chassis.position()));
    EXPECT_GT(car.chassis.position().y, -1) << "the other wheels and the box keep it up";
}

TEST_F(VehicleTest, WheelsChangedWhileDrivingAreTakenUp) {
    Car car = makeCar(w);
    run(2);
    // Loops by reference to edit the vehicle's own list. Radius and centre height change together,
    // which is why the origin should still rest at 0.
    for (VehicleWheel& wheel : car.vehicle.wheels) {
        wheel.radius = 0.6f;
        wheel.position.y = 0.6f;
    }
    run(2);
    EXPECT_NEAR(car.vehicle.wheelPosition(0).y, 0.6f, 0.01f);
    EXPECT_NEAR(car.height(), 0, 0.01f) << "bigger wheels, the same resting origin";

    car.vehicle.wheels.pop_back();
    run(0.1f);
    EXPECT_EQ(car.vehicle.wheelCount(), 3u);
    // Asking for a wheel past the end must not fail: it gives the chassis position and logs a
    // line. The log check below depends on this call having been made.
    EXPECT_TRUE(test::near(car.vehicle.wheelPosition(3), car.chassis.position()))
        << "a wheel that is gone reads as the chassis";
    EXPECT_TRUE(logged(w, "has no wheel 3"));
}

TEST_F(VehicleTest, WithoutItsBodyTheVehicleIsOutOfTheSimulation) {
    Car car = makeCar(w);
    car.cruise(10);
    run(1);
    ASSERT_TRUE(car.vehicle.simulated());
    // Removes only the Body; the object, the vehicle and the Pilot stay. The Pilot goes on calling
    // forwardSpeed(), which has to answer 0 without a body, and car.body must not be used from
    // here on.
    w.destroy(car.body);
    run(1);
    EXPECT_FALSE(car.vehicle.simulated());
    EXPECT_EQ(car.vehicle.forwardSpeed(), 0);
    EXPECT_EQ(w.physics().vehicleCount(), 0u);

    // A vehicle that never had a body, and one whose object goes while it drives.
    Object& bare = w.create("bare");
    WheeledVehicle& lone = bare.add<WheeledVehicle>();
    lone.wheels = jeepWheels();
    Car other = makeCar(w, {10, 0, 0});
    other.cruise(10);
    run(1);
    EXPECT_FALSE(lone.simulated());
    // Takes the whole object while its engine is pulling, so every reference in `other` is dead
    // afterwards. The count of 0 shows that its vehicle left the physics world and that the one
    // without a body never entered it.
    w.destroy(other.chassis);
    run(1);
    EXPECT_EQ(w.physics().vehicleCount(), 0u);
}
