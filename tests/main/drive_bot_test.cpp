// The level driver on a course of its own, built from the level components: an objective
// screen, four gates that lead round a crate in the way and back past a swinging log boom,
// and a bay with low walls, driven into forwards or backed into. Every garage vehicle finishes well
// inside the time; one that starts on its roof is reset with the button first.
#include "main/drive_bot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "levelmode/chase_camera.h"
#include "levelmode/check_point_collector_manager.h"
#include "levelmode/collision_and_trigger_handler.h"
#include "levelmode/game_controller.h"
#include "levelmode/parking_handler.h"
#include "levelmode/rotation_handler.h"
#include "levelmode/timer.h"
#include "levelmode/vehicle_controller.h"
#include "main/scene_bot.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/drive_controls.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::Utilities::CheckPointCollectorManager;
using AdsPackage::Utilities::CollisionAndTriggerHandler;
using AdsPackage::Utilities::ParkingHandler;
using tl::Vec3;

namespace {

// Seconds. It is the level's own time limit, the length of the bot's run and the base of the 30%
// that must be left over.
constexpr float kLevelTime = 100;

// A place to drive through and the direction to do it in; the trigger box is turned by the same
// angle.
struct Gate {
    Vec3 at;
    float facing;  // degrees about the vertical
};
// Up the course, right round a crate standing between the second and the third gate, back
// down, and into the bay by the start.
constexpr Gate kGates[] = {
    {{0, 0, 40}, 0}, {{30, 0, 75}, 90}, {{85, 0, 75}, 90}, {{85, 0, 30}, 180}};
// On the straight line between the second and third gate, which both lie at z 75 with x at 30 and
// 85. Driving directly from one to the other runs into it.
const Vec3 kCrate{57, 1, 75};
// Swings across the way between the third and the fourth gate.
const Vec3 kBoomPivot{77, 0, 52};
// The way from the third gate to the fourth runs along x 85, which is 8 from the pivot. A boom of
// 12 therefore sweeps right across it and a bit beyond.
constexpr float kBoomReach = 12;
const Vec3 kBay{60, 0, 0};

// Handles into the world, which owns the objects; they are good for as long as that world keeps
// this course loaded.
struct Course {
    tl::World& w;
    GameController* controller = nullptr;
    ParkingHandler* bay = nullptr;
    tl::Object* car = nullptr;
    tl::Object* barrier = nullptr;
};

// Makes a box to run into. The position is that of its centre in world terms, even under a parent,
// so a box standing on the ground gets half its height as y.
tl::Object& solid(tl::World& w, tl::Object& parent, const std::string& name, const Vec3& at,
                  const Vec3& size, float yaw = 0) {
    tl::Object& o = w.create(name, &parent);
    o.setPosition(at);
    o.setEulerAngles({0, yaw, 0});
    o.add<tl::BoxCollider>(size);
    return o;
}

// The level as a gameplay scene sets it up, with the vehicle at the start in `lying`.
Course buildCourse(tl::World& w, std::size_t vehicle, bool reverseBay, const tl::Quat& lying,
                   float boomStart = 0) {
    Course c{w};
    // The controller is made last, so the relays of post and boom are gathered here and joined to
    // it at the end.
    std::vector<CollisionAndTriggerHandler*> touches;
    tl::Object& level = w.create("Level 1");
    // One unit thick with its centre at -0.5, which puts the surface at height 0.
    solid(w, level, "Ground", {0, -0.5f, 0}, {600, 1, 600});

    // The HUD, the objective screen and the buttons on one canvas.
    tl::Object& canvas = w.create("Level UI");
    canvas.add<tl::Canvas>(10);
    canvas.add<tl::CanvasScaler>(tl::Vec2(1920, 1080), 0.5f);
    tl::Object& screen = scenes::ui::fill(w, canvas, "Screen");
    tl::Text& timerText = scenes::ui::text(
        w, scenes::ui::element(w, screen, "TimerText", {300, 80}, {0, -60}, {0.5f, 1}), "", 50);
    tl::Object& counter =
        scenes::ui::element(w, screen, "CheckpointCounter", {300, 80}, {0, -140}, {0.5f, 1});
    scenes::ui::text(w, counter, "", 40);
    // The checkpoint chain finds its counter by this tag; the same text is given to it below.
    counter.setTag("CheckPointCount");
    tl::Object& fillObject = scenes::ui::element(w, screen, "ParkingFill", {300, 40}, {0, 200});
    tl::Image& fill = fillObject.add<tl::Image>("parking_fill");
    fillObject.setActive(false);
    tl::Button& reset = scenes::ui::button(w, screen, "ResetCarButton", "RESET", {200, 100},
                                           {-150, -80}, {1, 1, 1, 1}, 40, {1, 1});
    // Starts hidden. The controller is handed this screen and told to show it, and the level waits
    // for the OK button.
    tl::Object& objective = scenes::ui::fill(w, canvas, "Objective Screen");
    tl::Button& ok = scenes::ui::button(w, objective, "ObjectiveOkButton", "OK", {300, 120}, {0, 0},
                                        {1, 1, 1, 1});
    objective.setActive(false);

    tl::Object& timerObject = w.create("Timer");
    timerObject.add<Timer>().TimerText = tl::Ref<tl::Text>(timerText);

    // Comes after the HUD, because the drive controls are built on its screen, and before the
    // camera and the controller, which both need the vehicle.
    c.car = &scenes::buildDrivableVehicle(w, scenes::vehicles()[vehicle]);
    // Gates, crate, post, boom and bay all compare against this tag; without it none of them would
    // notice the vehicle.
    c.car->setTag("Player");
    scenes::wireDriveControls(*c.car->get<VehicleController>(),
                              scenes::buildDriveControls(w, screen));
    tl::Object& eye = w.create("Main Camera");
    eye.add<tl::Camera>().setMain(true);
    eye.add<ChaseCamera>().target = *c.car;

    // The controller takes the vehicle's starting place from this object. It is one unit above the
    // ground, and its rotation decides whether the vehicle starts upright or on its roof.
    tl::Object& start = w.create("Start", &level);
    start.setPosition({0, 1, 0});
    start.setRotation(lying);

    // The gates, one open at a time.
    tl::Object& chainObject = w.create("Checkpoints", &level);
    // The gates become children of this object in driving order, and each reports to it when the
    // vehicle passes.
    auto& chain = chainObject.add<CheckPointCollectorManager>();
    chain.checkPointCountTextTag = "CheckPointCount";
    for (const Gate& g : kGates) {
        tl::Object& gate = w.create("Gate", &chainObject);
        gate.setTag("CheckPoint");
        gate.setPosition(g.at);
        gate.setEulerAngles({0, g.facing, 0});
        // 8 wide, 4 high and 2 deep before turning. The centre is raised by 2, half the height, so
        // the box stands on the ground. As a trigger it is driven through.
        auto& box = gate.add<tl::BoxCollider>(Vec3(8, 4, 2), Vec3(0, 2, 0));
        box.isTrigger = true;
        auto& relay = gate.add<CollisionAndTriggerHandler>();
        relay.comparingTag = "Player";
        relay.isTriggerToBeCalled = true;
        relay.triggerCallBack.add(chain, &CheckPointCollectorManager::CheckpointCovered);
    }
    // Touching the crate fails the level.
    tl::Object& crate = solid(w, level, "Crate", kCrate, {4, 2, 4});
    crate.setTag("Obstacle");
    // Tells solid contact from the passing of a trigger: this relay listens for collisions. It is
    // connected to the controller further down.
    auto& hit = crate.add<CollisionAndTriggerHandler>();
    hit.comparingTag = "Player";
    hit.isCollisionToBeCalled = true;

    tl::Object& post = solid(w, level, "Boom Post", kBoomPivot + Vec3(0, 1, 0), {0.9f, 2, 0.9f});
    post.setTag("Obstacle");
    tl::Object& boom = w.create("Boom", &level);
    boom.setTag("Obstacle");
    boom.setPosition(kBoomPivot);
    // Kinematic: the rotation component moves it, and a vehicle that hits it cannot push it aside.
    boom.add<tl::Body>().kinematic = true;
    // The centre lies half the reach from the pivot, so the box runs from the pivot to 12 out and
    // turns about its end. It spans heights 0.8 to 1.6.
    boom.add<tl::BoxCollider>(Vec3(kBoomReach, 0.8f, 0.8f), Vec3(kBoomReach / 2, 1.2f, 0));
    // Sets the phase of the swing, so a test can choose where the boom is when the vehicle
    // arrives.
    boom.setEulerAngles({0, boomStart, 0});
    boom.add<AdsPackage::Utilities::RotationHandler>().speed = 40;
    for (tl::Object* hurts : {&post, &boom}) {
        auto& touch = hurts->add<CollisionAndTriggerHandler>();
        touch.comparingTag = "Player";
        touch.isCollisionToBeCalled = true;
        touches.push_back(&touch);
    }

    // The bay: open to +z, low walls on three sides, shut until the last gate is passed.
    tl::Object& bayObject = w.create("Bay", &level);
    bayObject.setTag("ParkingBay");
    bayObject.setPosition(kBay);
    // The parking area is 3 wide and 6 long. The side walls have their inner faces 2.4 from the
    // middle, leaving 4.8 between them, and the face of the back wall lies at -3.0, level with the
    // end of the area.
    bayObject.add<tl::BoxCollider>(Vec3(3, 2, 6), Vec3(0, 1, 0)).isTrigger = true;
    solid(w, bayObject, "Left Wall", kBay + Vec3(-2.6f, 0.4f, 0), {0.4f, 0.8f, 6});
    solid(w, bayObject, "Right Wall", kBay + Vec3(2.6f, 0.4f, 0), {0.4f, 0.8f, 6});
    solid(w, bayObject, "Back Wall", kBay + Vec3(0, 0.4f, -3.2f), {5.6f, 0.8f, 0.4f});
    // The arrow is an empty object whose tag alone marks the bay as one to back into.
    if (reverseBay) w.create("Arrow", &bayObject).setTag("ReverseBay");
    c.bay = &bayObject.add<ParkingHandler>();
    c.bay->comparingTag = "Player";
    c.bay->parkingImage = tl::Ref<tl::Image>(fill);
    bayObject.setActive(false);
    // The listener runs long after this function has returned. It refers to the object in the
    // world, not to a local, so it stays valid as long as the world keeps the bay.
    chain.lastCheckPointCompletionEvent.addListener([&bayObject] { bayObject.setActive(true); });

    tl::Object& controllerObject = w.create("Game Controller");
    c.controller = &controllerObject.add<GameController>();
    GameController& gc = *c.controller;
    LevelInfo info;
    info.vehiclePosition = tl::Ref<tl::Object>(start);
    info.levelTime = kLevelTime;
    info.parentLevelObject = tl::Ref<tl::Object>(level);
    // The list takes a copy, so the info has to be filled in before this line.
    gc.levelInfo.push_back(info);
    gc.vehicleArray.emplace_back(*c.car);
    gc.showObjectiveScreen = true;
    gc.objectiveScreen = tl::Ref<tl::Object>(objective);
    // Plain objects stand in place of the dialogs, hidden from the start; the tests read the
    // outcome from the controller.
    gc.gameCompleteDialog = tl::Ref<tl::Object>(w.create("Complete Dialog"));
    gc.gameFailedDialog = tl::Ref<tl::Object>(w.create("Failed Dialog"));
    gc.gameCompleteDialog->setActive(false);
    gc.gameFailedDialog->setActive(false);
    ok.onClick().add(gc, &GameController::objectiveOkClickListener);
    reset.onClick().add(gc, &GameController::resetCar);
    c.bay->ParkingCompleteEvent.add(gc, &GameController::LevelCompleted);
    // Crate, post and boom all lead to a failed level, so a win also means that the vehicle
    // touched none of them.
    hit.collisionCallBack.add(gc, &GameController::levelFailed);
    for (CollisionAndTriggerHandler* touch : touches)
        touch->collisionCallBack.add(gc, &GameController::levelFailed);
    (void)counter;
    return c;
}

struct Outcome {
    bool ended = false;
    bool won = false;
    float timeLeft = 0;
    int resets = 0;
};

// The bot plays the level to its outcome (or the end of the time and a little more).
Outcome play(std::size_t vehicle, bool reverseBay, const tl::Quat& lying = tl::Quat(1, 0, 0, 0),
             float boomStart = 0) {
    // Declared before the world so that it is destroyed after it.
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    // An empty scene under this name, so that a change to it at the end of the level has somewhere
    // to go.
    w.scenes().add("GameComplete", [](tl::World&) {});
    Course course = buildCourse(w, vehicle, reverseBay, lying, boomStart);
    trunkline::DriveBot bot;
    Outcome o;
    // 100 s and 20 s more at 60 frames a second are 7200 frames, so the level's own timer has run
    // out well before the loop gives up.
    const int frames = int((kLevelTime + 20) * 60);
    for (int i = 0; i < frames && !course.controller->levelEnded(); ++i) {
        // The bot goes first, so the frame that follows already sees the keys it presses.
        bot.beforeFrame(w);
        w.frame();
    }
    // All results are read before the world goes at the end of this function. A loop that ran out
    // of frames leaves ended and won false.
    o.ended = course.controller->levelEnded();
    o.won = o.ended && GameController::levelCompleteStatus() == LevelCompleteStatus::Successful;
    o.timeLeft = Timer::Instance() ? Timer::Instance()->CurrentTime() : -1;
    o.resets = bot.resets();
    return o;
}

std::string vehicleName(const ::testing::TestParamInfo<std::size_t>& info) {
    return scenes::vehicles()[info.param].name;
}

// The parameter is an index into the garage list.
class DriveBotCourse : public ::testing::TestWithParam<std::size_t> {};

}  // namespace

TEST_P(DriveBotCourse, DrivesTheGatesAndParksForwards) {
    const Outcome o = play(GetParam(), false);
    ASSERT_TRUE(o.won) << "time left " << o.timeLeft;
    // More than 30 of the 100 s must be left, so the course has to be done in under 70.
    EXPECT_GT(o.timeLeft, kLevelTime * 0.3f);
    // No use of the reset button: the vehicle got through without having to be set back on its
    // wheels.
    EXPECT_EQ(o.resets, 0);
    std::printf("[ forwards ] %s finished with %.0f s left\n",
                scenes::vehicles()[GetParam()].name.c_str(), double(o.timeLeft));
}

// The arrow is the one difference from the course above, so the bot has to notice it and turn
// round before the bay.
TEST_P(DriveBotCourse, BacksIntoABayWithTheArrow) {
    const Outcome o = play(GetParam(), true);
    ASSERT_TRUE(o.won) << "time left " << o.timeLeft;
    EXPECT_GT(o.timeLeft, kLevelTime * 0.3f);
    EXPECT_EQ(o.resets, 0);
    std::printf("[ backwards ] %s finished with %.0f s left\n",
                scenes::vehicles()[GetParam()].name.c_str(), double(o.timeLeft));
}

// The end of the range is left out, so these are vehicles 0 to 3. The number is fixed here and
// does not follow the garage list.
INSTANTIATE_TEST_SUITE_P(Garage, DriveBotCourse, ::testing::Range<std::size_t>(0, 4), vehicleName);

TEST(DriveBot, StartingOnItsRoofItPressesResetAndStillFinishes) {
    // Half a turn about the z axis, the direction the vehicle faces, rolls it over without
    // changing its heading.
    const tl::Quat onItsRoof = glm::angleAxis(glm::radians(180.0f), Vec3(0, 0, 1));
    const Outcome o = play(0, false, onItsRoof);
    // At least one, since the first press may not be enough; the time for it comes out of the same
    // 100 s.
    EXPECT_GE(o.resets, 1);
    EXPECT_TRUE(o.won) << "time left " << o.timeLeft;
}

// Wherever the boom is when the vehicle comes up to it, the bot waits for the way to clear.
TEST(DriveBot, TimesItsWayPastTheSwingingBoom) {
    // Eight starting angles, from 0 to 315 degrees, each in a new world.
    for (float start = 0; start < 360; start += 45) {
        const Outcome o = play(0, false, tl::Quat(1, 0, 0, 0), start);
        EXPECT_TRUE(o.won) << "the boom starting at " << start << " degrees";
    }
}

// The app's bot drives in the gameplay scene and leaves other scenes to the runner's bot.
TEST(SceneBot, DrivesOnlyInTheGamePlayScene) {
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    GameController* controller = nullptr;
    // Both names build the same course, so the scene's name is the one thing that can change what
    // the bot does. Each load points the controller at its new level.
    for (const char* name : {"GamePlay", "Somewhere Else"})
        w.scenes().add(name, [&controller](tl::World& world) {
            controller = buildCourse(world, 1, false, tl::Quat(1, 0, 0, 0)).controller;
        });
    w.scenes().add("GameComplete", [](tl::World&) {});
    trunkline::SceneBot bot;
    // Needs a loaded scene, because the controller is null until one of the builders has run.
    auto run = [&](int frames) {
        for (int i = 0; i < frames && !controller->levelEnded(); ++i) {
            bot.beforeFrame(w);
            w.frame();
        }
    };

    w.loadSceneNow("Somewhere Else");
    // Ten seconds at 60 frames a second, plenty for a driver to confirm the screen and set off.
    run(600);
    // No accelerator held and the OK button still to be found: the level driver did not act here
    // at all.
    EXPECT_FALSE(w.input().keyHeld(tl::Key::Up));
    EXPECT_TRUE(w.findByName("ObjectiveOkButton")) << "nobody confirmed the objective";

    w.loadSceneNow("GamePlay");
    // 6000 frames, just the time of the level without the margin that play() adds. The same bot
    // object is used again, so it has to pick up the new scene by itself.
    run(int(kLevelTime * 60));
    EXPECT_TRUE(controller->levelEnded());
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Successful);
}
