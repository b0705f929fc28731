// Every garage vehicle on a small test course (flat ground, a wall, a ramp), driven with the
// keys a player presses: it pulls up to near its top speed, stops, backs up, goes round a full
// circle on its wheels and climbs the ramp, and the chase camera keeps it in view throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "levelmode/chase_camera.h"
#include "levelmode/game_controller.h"
#include "levelmode/vehicle_controller.h"
#include "main/input_script.h"
#include "main/script_player.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/hold_button.h"
#include "scenes/drive_controls.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles.h"

using namespace tl;

namespace {

// The course: the vehicle starts at the origin facing +z on open ground. A wall stands across
// the way 12 m behind the start; a ramp rises off to the left.
constexpr float kWallZ = -12;
constexpr float kRampX = -60;
constexpr float kRampSlope = 7;
constexpr float kRampLength = 16;

void buildCourse(World& w) {
    Object& course = w.create("Course");
    w.create("Ground", &course).add<BoxCollider>(Vec3(800, 1, 800), Vec3(0, -0.5f, 0));
    Object& wall = w.create("Wall", &course);
    wall.setPosition({0, 2, kWallZ});
    wall.add<BoxCollider>(Vec3(30, 4, 1));
    Object& ramp = w.create("Ramp", &course);
    ramp.setEulerAngles({-kRampSlope, 0, 0});
    const float rise = kRampLength * std::sin(glm::radians(kRampSlope));
    const float run = kRampLength * std::cos(glm::radians(kRampSlope));
    ramp.setPosition(Vec3(kRampX, rise / 2, 10 + run / 2) - ramp.rotation() * Vec3(0, 0.25f, 0));
    ramp.add<BoxCollider>(Vec3(8, 0.5f, kRampLength));
    Object& ledge = w.create("Ledge", &course);
    ledge.setPosition({kRampX, rise / 2, 10 + run + 30});
    ledge.add<BoxCollider>(Vec3(8, rise, 60));
}

float rampTop() {
    return kRampLength * std::sin(glm::radians(kRampSlope));
}

class DriveTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    DriveTest()
        : vehicle(scenes::vehicles()[GetParam()]),
          car((buildCourse(w), scenes::buildDrivableVehicle(w, vehicle))),
          driver(*car.get<VehicleController>()) {
        Object& eye = w.create("Main Camera");
        camera = &eye.add<Camera>();
        camera->setMain(true);
        chase = &eye.add<ChaseCamera>();
        chase->target = car;
        w.runSeconds(1);  // settle on the springs
    }

    // Keys go down and up through the same queue a keyboard fills.
    void hold(Key key) { w.input().queueKeyDown(key); }
    void let(Key key) { w.input().queueKeyUp(key); }

    float heading() const {
        const Vec3 f = car.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // The vehicle is on screen, in front of the camera, and no wall stands between them.
    bool inView() {
        const Vec3 middle = car.position() + car.up() * 1.0f;
        const Vec3 s = camera->worldToScreen(middle);
        const auto& screen = w.graphics().screen();
        return s.z > 0 && s.x > 0 && s.x < float(screen.width()) && s.y > 0 &&
               s.y < float(screen.height());
    }
    // Frames until `done` or `seconds` run out; false when they ran out. Counts the frames in
    // which the camera lost the vehicle.
    bool driveUntil(float seconds, const std::function<bool()>& done) {
        const double until = w.clock().gameTime() + seconds;
        while (w.clock().gameTime() < until) {
            w.frame();
            if (!inView()) ++framesOutOfView;
            if (!(car.up().y > 0.8f)) ++framesTipped;
            if (done()) return true;
        }
        return false;
    }

    World w{WorldOptions::quiet()};
    const scenes::Vehicle& vehicle;
    Object& car;
    VehicleController& driver;
    Camera* camera = nullptr;
    ChaseCamera* chase = nullptr;
    int framesOutOfView = 0;
    int framesTipped = 0;
};

std::string vehicleName(const ::testing::TestParamInfo<std::size_t>& info) {
    return scenes::vehicles()[info.param].name;
}

}  // namespace

TEST_P(DriveTest, PullsUpToNearItsTopSpeedThenStopsAndBacksUp) {
    const float top = vehicle.tuning.topSpeed;
    hold(Key::Up);
    float fastest = 0;
    const bool reached = driveUntil(20, [&] {
        fastest = std::max(fastest, driver.speed());
        return driver.speed() >= 0.8f * top;
    });
    ASSERT_TRUE(reached) << "fastest " << fastest << " of " << top;
    driveUntil(8, [] { return false; });
    EXPECT_LE(driver.speed(), top * 1.01f) << "held at its top speed";
    EXPECT_GE(driver.speed(), top * 0.9f);
    EXPECT_NEAR(heading(), 0, 2) << "straight ahead";

    let(Key::Up);
    hold(Key::Down);
    const bool stopped = driveUntil(8, [&] { return driver.speed() < 0.5f; });
    ASSERT_TRUE(stopped) << "still at " << driver.speed();
    EXPECT_TRUE(driver.braking() || driver.speed() < 0.5f);
    driveUntil(4, [] { return false; });
    EXPECT_LT(driver.speed(), -2) << "the brake held on at a stand backs it up";
    EXPECT_GE(driver.speed(), -driver.reverseSpeed * 1.01f);

    let(Key::Down);
    const bool rested = driveUntil(25, [&] { return std::abs(driver.speed()) < 0.05f; });
    EXPECT_TRUE(rested) << "let go, it coasts to a stop; still at " << driver.speed();
    const Vec3 restedAt = car.position();
    driveUntil(3, [] { return false; });
    EXPECT_LT(glm::length(car.position() - restedAt), 0.02f) << "and stays put";
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_EQ(framesTipped, 0);
}

TEST_P(DriveTest, GoesRoundAFullCircleOnItsWheels) {
    hold(Key::W);
    hold(Key::D);
    float turned = 0, last = heading();
    const Vec3 start = car.position();
    float farthest = 0;
    const bool round = driveUntil(40, [&] {
        float delta = heading() - last;
        delta -= 360 * std::round(delta / 360);
        turned += delta;
        last = heading();
        farthest = std::max(farthest, glm::length(car.position() - start));
        return turned >= 360;
    });
    ASSERT_TRUE(round) << "turned " << turned;
    // Let go, the wheels come back to the centre smoothly, not at once.
    let(Key::D);
    const float full = driver.steering();
    ASSERT_GT(full, 1);
    driveUntil(0.05f, [] { return false; });  // two or three physics steps
    EXPECT_GT(driver.steering(), 0.2f * full);
    EXPECT_LT(driver.steering(), full);
    driveUntil(1, [] { return false; });
    EXPECT_EQ(driver.steering(), 0);
    EXPECT_LT(farthest, 60) << "a circle, not a drift across the course";
    EXPECT_EQ(car.get<WheeledVehicle>()->groundedWheels(), 4);
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_EQ(framesTipped, 0);
}

TEST_P(DriveTest, ClimbsTheRampOntoTheLedge) {
    car.get<WheeledVehicle>()->reset({kRampX, 0, 0}, Quat(1, 0, 0, 0));
    chase->snap();
    hold(Key::Up);
    const float endOfRamp = 10 + kRampLength * std::cos(glm::radians(kRampSlope));
    const bool over = driveUntil(15, [&] { return car.position().z > endOfRamp + 8; });
    ASSERT_TRUE(over) << "stuck at z " << car.position().z;
    EXPECT_NEAR(car.position().y, rampTop(), 0.15f);
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_EQ(framesTipped, 0);
}

TEST_P(DriveTest, TheCameraComesInFrontOfAWallBehindTheVehicle) {
    // Backed up close to the wall, the camera's spot behind is on the wall's far side.
    car.get<WheeledVehicle>()->reset({0, 0, kWallZ + 4}, Quat(1, 0, 0, 0));
    chase->snap();
    driveUntil(2, [] { return false; });
    const Vec3 eye = camera->object().position();
    EXPECT_GT(eye.z, kWallZ + 0.5f) << "on the vehicle's side of the wall";
    EXPECT_TRUE(inView());

    // Driving away, it eases back out to its full distance behind.
    hold(Key::Up);
    driveUntil(6, [] { return false; });
    const float behind =
        glm::length((car.position() - camera->object().position()) * Vec3(1, 0, 1));
    EXPECT_GT(behind, chase->distance * 0.9f);
    EXPECT_EQ(framesOutOfView, 0);
}

TEST_P(DriveTest, ResetStandsAnOverturnedVehicleUprightAboveWhereItLay) {
    // On its roof, turned half away, and left to settle there.
    const Quat upsideDown = glm::angleAxis(glm::radians(180.0f), Vec3(0, 0, 1)) *
                            glm::angleAxis(glm::radians(120.0f), Vec3(0, 1, 0));
    car.get<WheeledVehicle>()->reset({20, 2.5f, 20}, upsideDown);
    driveUntil(3, [] { return false; });
    ASSERT_LT(car.up().y, -0.9f) << "lies on its roof";
    const Vec3 lay = car.position();

    driver.resetCar();
    EXPECT_GT(car.up().y, 0.9999f);
    EXPECT_GT(car.forward().z, 0.9999f) << "facing the world's forward";
    EXPECT_FLOAT_EQ(car.position().y, lay.y + 3);
    EXPECT_FLOAT_EQ(car.position().x, lay.x);
    EXPECT_FLOAT_EQ(car.position().z, lay.z);
    EXPECT_EQ(car.get<Body>()->velocity(), Vec3(0));
    EXPECT_EQ(car.get<Body>()->angularVelocity(), Vec3(0));

    driveUntil(3, [] { return false; });
    EXPECT_EQ(car.get<WheeledVehicle>()->groundedWheels(), 4) << "it drops onto its wheels";
    EXPECT_GT(car.up().y, 0.99f);

    // The level's reset button goes through the controller too: at speed and turning, the
    // vehicle comes down standing, not flying on.
    auto& level = w.create("Game Controller").add<GameController>();
    level.vehicleArray.emplace_back(car);
    hold(Key::Up);
    hold(Key::Left);
    driveUntil(3, [] { return false; });
    ASSERT_GT(driver.speed(), 3);
    const Vec3 before = car.position();
    level.resetCar();
    EXPECT_EQ(car.get<Body>()->velocity(), Vec3(0));
    EXPECT_EQ(car.get<Body>()->angularVelocity(), Vec3(0));
    EXPECT_FLOAT_EQ(car.position().y, before.y + 3);
    let(Key::Up);
    let(Key::Left);
    driveUntil(3, [] { return false; });
    EXPECT_LT(glm::length((car.position() - before) * Vec3(1, 0, 1)), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Garage, DriveTest, ::testing::Range<std::size_t>(0, 4), vehicleName);

namespace {

// Where the vehicle has been, frame by frame, on a fixed round of keys.
std::vector<Vec3> driveARound(std::size_t vehicle) {
    World w{WorldOptions::quiet()};
    buildCourse(w);
    Object& car = scenes::buildDrivableVehicle(w, scenes::vehicles()[vehicle]);
    std::vector<Vec3> track;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            w.frame();
            track.push_back(car.position());
        }
    };
    run(30);
    w.input().queueKeyDown(Key::Up);
    run(120);
    w.input().queueKeyDown(Key::Left);
    run(90);
    w.input().queueKeyUp(Key::Left);
    w.input().queueKeyUp(Key::Up);
    w.input().queueKeyDown(Key::Down);
    run(120);
    return track;
}

}  // namespace

TEST(VehicleDrive, TheSameKeysDriveTheSameWayToTheBit) {
    for (std::size_t v = 0; v < scenes::vehicles().size(); ++v) {
        const std::vector<Vec3> first = driveARound(v), second = driveARound(v);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_GT(glm::length(first.back() - first.front()), 10) << "it went somewhere";
        int differing = 0;
        for (std::size_t i = 0; i < first.size(); ++i)
            differing += std::memcmp(&first[i], &second[i], sizeof(Vec3)) != 0 ? 1 : 0;
        EXPECT_EQ(differing, 0) << scenes::vehicles()[v].name;
    }
}

// The on-screen controls held by an input script, as a finger holds them: by name for the
// pedals, with a key held alongside for the steering.
TEST(VehicleDrive, AnInputScriptHoldsThePedalsAndSteers) {
    World w{WorldOptions::quiet()};
    buildCourse(w);
    Object& car = scenes::buildDrivableVehicle(w, scenes::vehicles()[0]);
    VehicleController& driver = *car.get<VehicleController>();
    Object& canvas = w.create("Drive UI");
    canvas.add<Canvas>(10);
    canvas.add<CanvasScaler>(Vec2(1920, 1080), 0.5f);
    scenes::wireDriveControls(driver,
                              scenes::buildDriveControls(w, scenes::ui::fill(w, canvas, "Screen")));
    const auto script = trunkline::parseInputScript(
        "@0.5 press GasButton\n"
        "+3 release GasButton\n"
        "+0 press BrakeButton\n"
        "+4 release BrakeButton\n"
        "+0 keydown Up\n"
        "+0 press SteerLeftButton\n"
        "+3 release SteerLeftButton\n"
        "+0 keyup Up\n");
    ASSERT_EQ(script.error, "");
    trunkline::ScriptPlayer player(script);
    auto runFor = [&](double seconds) {
        const double until = w.clock().realTime() + seconds;
        while (w.clock().realTime() < until) {
            player.beforeFrame(w);
            w.frame();
        }
        ASSERT_FALSE(player.failed()) << player.error();
    };

    runFor(3.4);
    EXPECT_TRUE(driver.gasButton->held());
    EXPECT_GT(driver.speed(), 5) << "the gas pedal held for three seconds";
    EXPECT_NEAR(car.forward().x, 0, 0.02f);
    runFor(0.2);
    EXPECT_FALSE(driver.gasButton->held());
    EXPECT_TRUE(driver.braking());
    runFor(2);
    EXPECT_LT(driver.speed(), -1) << "the brake held on at a stand backs up";
    runFor(4.5);
    EXPECT_TRUE(driver.steerLeftButton->held());
    EXPECT_LT(driver.steering(), -1);
    EXPECT_LT(car.forward().x, -0.3f) << "turned to the left (-x)";
    runFor(1);
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(driver.steerLeftButton->held());
    EXPECT_FALSE(w.input().keyHeld(Key::Up));
}

namespace {

// Where the chase camera is after a target drives a fixed path (straight on, then round a
// quarter turn) at the given frame rate.
Vec3 chaseAlong(float framesPerSecond) {
    World w{WorldOptions::quiet()};
    w.setFrameTime(1 / framesPerSecond);
    Object& target = w.create("Target");
    Object& eye = w.create("Main Camera");
    eye.add<Camera>().setMain(true);
    eye.add<ChaseCamera>().target = target;
    auto placeAt = [&target](double t) {
        const float straight = float(std::min(t, 1.0));
        const float turning = float(std::clamp(t - 1.0, 0.0, 1.0));
        const float yaw = glm::radians(90.0f) * turning;
        Vec3 at(0, 0, 10 * straight);
        if (turning > 0) {
            // A quarter circle of radius 10 to the right.
            at += Vec3(10 * (1 - std::cos(yaw)), 0, 10 * std::sin(yaw));
        }
        target.setPositionAndRotation(at, glm::angleAxis(yaw, Vec3(0, 1, 0)));
    };
    placeAt(0);
    while (w.clock().gameTime() < 2.25) {
        w.frame();
        placeAt(w.clock().gameTime());
    }
    return eye.position();
}

}  // namespace

TEST(ChaseCameraTest, SettlesTheSameWayAtAnyFrameRate) {
    const Vec3 slow = chaseAlong(30), fast = chaseAlong(120);
    EXPECT_LT(glm::length(slow - fast), 0.15f)
        << "at 30 fps " << slow.x << ", " << slow.z << "; at 120 fps " << fast.x << ", " << fast.z;
}
