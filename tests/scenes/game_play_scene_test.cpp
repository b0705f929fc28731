// The gameplay scene as built: every level's course keeps the promises a driver (and the
// driving bot) relies on, its goal chain is wired from the first gate to the result scene,
// obstacles end the level, and the chosen vehicle, camera and controls go together.
#include "scenes/game_play_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "levelmode/chase_camera.h"
#include "levelmode/check_point_collector_manager.h"
#include "levelmode/game_controller.h"
#include "levelmode/my_animator_controller.h"
#include "levelmode/parking_handler.h"
#include "levelmode/rotation_handler.h"
#include "levelmode/timer.h"
#include "levelmode/vehicle_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/course_pieces.h"
#include "scenes/level_selection_scene.h"
#include "scenes/selection_scenes.h"
#include "scenes/vehicles.h"
#include "tests/support/vec_near.h"

namespace {

using AdsPackage::Utilities::CheckPointCollectorManager;
using AdsPackage::Utilities::ParkingHandler;
using tl::Vec3;

// The drivable yard inside the trees, and how far the route keeps from anything solid: half
// the widest vehicle and a margin for a driver who curves gently rather than on the line.
constexpr float kYardEdge = 65;
constexpr float kClearance = 2.5f;
// How far in front of its entrance a bay is approached from.
constexpr float kApproach = 7;

class GamePlayScene : public ::testing::Test {
  protected:
    GamePlayScene() { scenes::registerSelectionScenes(w.scenes()); }

    // Opens the gameplay scene on a level (or free mode) with a vehicle, as level selection
    // and the garage leave the store.
    void open(int level, int vehicle = 0, bool freeMode = false) {
        w.prefs().setInt("SelectedLevel", level);
        w.prefs().setInt("SelectedVehicle", vehicle);
        w.prefs().setInt("FreeMode", freeMode ? 1 : 0);
        ASSERT_TRUE(w.loadSceneNow("GamePlay"));
        w.frame();
        controller = GameController::Instance();
        ASSERT_NE(controller, nullptr);
    }
    void confirmObjective() {
        controller->objectiveOkClickListener();
        w.frame();
    }
    tl::Object& level(int index) {
        return *controller->levelInfo[std::size_t(index)].parentLevelObject;
    }
    CheckPointCollectorManager* chain() { return w.findFirst<CheckPointCollectorManager>(); }
    // The open bay, if any.
    ParkingHandler* bay() { return w.findFirst<ParkingHandler>(); }
    // The level's bay, open or not.
    ParkingHandler* bayOf(int index);
    std::string counter() {
        const tl::Object* label = w.findByName("CheckpointCounter");
        return label ? label->get<tl::Text>()->text() : "<none>";
    }
    // Puts the vehicle standing still at a spot, as if it had driven there.
    void placeVehicle(const Vec3& at, float yaw) {
        tl::Object& v = *controller->vehicle();
        v.setPositionAndRotation(at, tl::quatFromEuler({0, yaw, 0}));
        if (auto* body = v.get<tl::Body>()) body->setVelocity(Vec3(0));
    }
    void stepPhysics(int steps) {
        const auto target = w.physics().stepCount() + std::uint64_t(steps);
        while (w.physics().stepCount() < target) w.frame();
    }

    tl::World w{tl::WorldOptions::quiet()};
    GameController* controller = nullptr;
};

void collect(tl::Object& o, std::vector<tl::Object*>& out) {
    out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

ParkingHandler* GamePlayScene::bayOf(int index) {
    std::vector<tl::Object*> objects;
    collect(level(index), objects);
    for (tl::Object* o : objects)
        if (auto* parking = o->get<ParkingHandler>()) return parking;
    return nullptr;
}

bool under(const tl::Object& o, const std::string& tag) {
    for (const tl::Object* p = &o; p; p = p->parent())
        if (p->compareTag(tag)) return true;
    return false;
}

// Horizontal distance from a point to a solid box (objects here turn about y only).
float distanceTo(const tl::Object& o, const tl::BoxCollider& box, const Vec3& point) {
    if (o.get<AdsPackage::Utilities::RotationHandler>()) {
        // A spinning boom sweeps a circle round its pivot.
        const Vec3 d = point - o.position();
        return std::max(0.0f, std::hypot(d.x, d.z) - box.size.x - box.size.z / 2);
    }
    const Vec3 local = o.inverseTransformPoint(point) - box.center;
    const float dx = std::max(0.0f, std::abs(local.x) - box.size.x / 2);
    const float dz = std::max(0.0f, std::abs(local.z) - box.size.z / 2);
    return std::hypot(dx, dz);
}

std::string where(const Vec3& p) {
    return "(" + std::to_string(int(std::lround(p.x))) + ", " +
           std::to_string(int(std::lround(p.z))) + ")";
}

class EveryLevel : public GamePlayScene, public ::testing::WithParamInterface<int> {};

std::string levelName(const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param + 1);
}

}  // namespace

TEST_P(EveryLevel, HasItsStartClockObjectiveGatesAndAClosedBay) {
    const int index = GetParam();
    open(index);
    ASSERT_EQ(controller->levelInfo.size(), std::size_t(scenes::kLevelCount));
    const LevelInfo& info = controller->levelInfo[std::size_t(index)];
    EXPECT_GE(info.levelTime, 60);
    EXPECT_FALSE(info.objectiveInfo.objectiveText.empty());
    ASSERT_TRUE(info.vehiclePosition);
    EXPECT_TRUE(
        tl::test::near(controller->vehicle()->position(), info.vehiclePosition->position()));
    for (int i = 0; i < scenes::kLevelCount; ++i)
        EXPECT_EQ(level(i).activeSelf(), i == index) << "only the chosen course is out";

    CheckPointCollectorManager* gates = chain();
    ASSERT_NE(gates, nullptr);
    ASSERT_TRUE(gates->object().isChildOf(level(index)));
    const auto& list = gates->checkpoints();
    ASSERT_GE(list.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(list[i]->compareTag(scenes::kCheckPointTag));
        EXPECT_EQ(list[i]->activeSelf(), i == 0) << "gate " << i + 1;
        const tl::BoxCollider* trigger = list[i]->get<tl::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
    }
    EXPECT_EQ(counter(), "0 / " + std::to_string(list.size()));
    const int seconds = int(info.levelTime);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(w.findByName("TimerText")->get<tl::Text>()->text(), clock);
    EXPECT_FLOAT_EQ(Timer::Instance()->CurrentTime(), info.levelTime);

    EXPECT_EQ(bay(), nullptr) << "the bay opens after the last gate";
    ParkingHandler* closed = bayOf(index);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(closed->object().compareTag(scenes::kParkingBayTag));
}

// The straight line from the start through each gate to the bay's entrance and into the bay
// keeps clear of everything solid on the course and stays inside the trees.
TEST_P(EveryLevel, TheRouteFromGateToGateKeepsClearOfObstaclesAndWalls) {
    const int index = GetParam();
    open(index);
    std::vector<Vec3> route = {controller->vehicle()->position()};
    for (const auto& gate : chain()->checkpoints()) route.push_back(gate->position());
    const tl::Object& bayObject = bayOf(index)->object();
    route.push_back(bayObject.position() + bayObject.forward() * kApproach);
    route.push_back(bayObject.position());

    std::vector<tl::Object*> objects;
    collect(level(index), objects);
    std::vector<std::pair<tl::Object*, tl::BoxCollider*>> solids;
    for (tl::Object* o : objects) {
        tl::BoxCollider* box = o->get<tl::BoxCollider>();
        // Gates are passed through between their posts, and the barrier is open by then.
        if (box && !box->isTrigger && !under(*o, scenes::kCheckPointTag) &&
            !under(*o, scenes::kBarrierTag))
            solids.emplace_back(o, box);
    }
    for (std::size_t leg = 0; leg + 1 < route.size(); ++leg) {
        const Vec3 a = route[leg], b = route[leg + 1];
        const int samples = std::max(1, int(glm::length(b - a) / 0.25f));
        for (int i = 0; i <= samples; ++i) {
            const Vec3 p = a + (b - a) * (float(i) / float(samples));
            ASSERT_LT(std::max(std::abs(p.x), std::abs(p.z)), kYardEdge) << where(p);
            for (const auto& [o, box] : solids)
                ASSERT_GE(distanceTo(*o, *box, p), kClearance)
                    << "leg " << leg + 1 << " at " << where(p) << " passes " << o->name() << " at "
                    << where(o->position());
        }
    }
}

namespace {

// The yard on a grid of half-metre cells: a cell is open when a vehicle's half width fits there
// between the solids given.
class YardGrid {
  public:
    static constexpr float kCell = 0.5f;
    static constexpr float kHalfWidth = 1.1f;
    static constexpr float kReach = 70;  // past the trees round the yard

    explicit YardGrid(const std::vector<std::pair<tl::Object*, tl::BoxCollider*>>& solids)
        : size_(int(2 * kReach / kCell)), open_(std::size_t(size_ * size_)) {
        std::fill(open_.begin(), open_.end(), true);
        for (const auto& [o, box] : solids) {
            // Only the cells round the solid can touch it.
            const Vec3 c = o->transformPoint(box->center);
            const float reach = glm::length(box->size) + kHalfWidth + box->size.x;
            for (int z = cell(c.z - reach); z <= cell(c.z + reach); ++z)
                for (int x = cell(c.x - reach); x <= cell(c.x + reach); ++x)
                    if (x >= 0 && z >= 0 && x < size_ && z < size_ &&
                        distanceTo(*o, *box, centre(x, z)) < kHalfWidth)
                        open_[std::size_t(z * size_ + x)] = false;
        }
    }
    bool open(const Vec3& p) const {
        const int x = int((p.x + kReach) / kCell), z = int((p.z + kReach) / kCell);
        return x >= 0 && z >= 0 && x < size_ && z < size_ && open_[std::size_t(z * size_ + x)];
    }
    // Whether a vehicle can get from one point to the other through open cells.
    bool connected(const Vec3& from, const Vec3& to) const {
        if (!open(from) || !open(to)) return false;
        std::vector<bool> seen(open_.size());
        std::vector<int> todo = {index(from)};
        seen[std::size_t(todo.front())] = true;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            if (at == index(to)) return true;
            const int x = at % size_, z = at / size_;
            for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= size_ || nz >= size_) continue;
                const int next = nz * size_ + nx;
                if (seen[std::size_t(next)] || !open_[std::size_t(next)]) continue;
                seen[std::size_t(next)] = true;
                todo.push_back(next);
            }
        }
        return false;
    }

  private:
    static int cell(float at) { return int(std::floor((at + kReach) / kCell)); }
    Vec3 centre(int x, int z) const {
        return {-kReach + (float(x) + 0.5f) * kCell, 0, -kReach + (float(z) + 0.5f) * kCell};
    }
    int index(const Vec3& p) const {
        return int((p.z + kReach) / kCell) * size_ + int((p.x + kReach) / kCell);
    }
    int size_;
    std::vector<bool> open_;
};

}  // namespace

// The bay can be reached from the start; where a barrier guards it, only through the barrier.
// A bay to back into has room in front of it to turn and line up.
TEST_P(EveryLevel, TheBayIsReachableAndABarrierIsTheOnlyWayIn) {
    const int index = GetParam();
    open(index);
    std::vector<tl::Object*> objects;
    collect(level(index), objects);
    collect(*w.findByName("Tree Lines"), objects);
    std::vector<std::pair<tl::Object*, tl::BoxCollider*>> open, closed;
    for (tl::Object* o : objects) {
        tl::BoxCollider* box = o->get<tl::BoxCollider>();
        if (!box || box->isTrigger || under(*o, scenes::kCheckPointTag)) continue;
        closed.emplace_back(o, box);
        if (!under(*o, scenes::kBarrierTag)) open.emplace_back(o, box);
    }
    const Vec3 start = controller->vehicle()->position();
    const tl::Object& bayObject = bayOf(index)->object();
    EXPECT_TRUE(YardGrid(open).connected(start, bayObject.position()));
    const bool guarded = std::any_of(objects.begin(), objects.end(), [](const tl::Object* o) {
        return o->compareTag(scenes::kBarrierTag);
    });
    if (guarded) {
        EXPECT_FALSE(YardGrid(closed).connected(start, bayObject.position()))
            << "a way round the closed barrier";
    }
    if (bayObject.findChild("Reverse Arrow")) {
        const YardGrid grid(open);
        for (float ahead = 4; ahead <= 14; ahead += 1)
            for (float side = -5; side <= 5; side += 1) {
                const Vec3 p = bayObject.transformPoint({side, 0, ahead});
                EXPECT_TRUE(grid.open(p)) << "no room to line up at " << where(p);
            }
    }
}

// Driving to each gate in turn covers it, opens the bay (and the barrier) after the last,
// and standing in the bay fills the meter and wins the level; the result scene follows two
// real seconds later although the game crawls at 0.01.
TEST_P(EveryLevel, ItsGoalChainRunsFromTheFirstGateToTheResultScene) {
    const int index = GetParam();
    open(index);
    confirmObjective();
    const auto gates = chain()->checkpoints();
    auto* barrier = w.findFirst<AdsPackage::Utilities::MyAnimatorController>();
    const bool hasBarrier = barrier && barrier->object().parent()->compareTag(scenes::kBarrierTag);
    for (std::size_t i = 0; i < gates.size(); ++i) {
        ASSERT_TRUE(gates[i]->activeSelf()) << "gate " << i + 1;
        placeVehicle(gates[i]->position(), gates[i]->eulerAngles().y);
        stepPhysics(2);
        EXPECT_FALSE(gates[i]->activeSelf()) << "gate " << i + 1 << " covered";
        const std::size_t shown = std::min(i + 1, gates.size() - 1);
        EXPECT_EQ(counter(), std::to_string(shown) + " / " + std::to_string(gates.size()));
    }
    ParkingHandler* parking = bay();
    ASSERT_NE(parking, nullptr) << "the bay opened";
    if (hasBarrier) {
        w.runSeconds(1.5);
        EXPECT_EQ(barrier->object().get<tl::Animator>()->currentStateName(), "Open");
    }
    const tl::Object& bayObject = parking->object();
    placeVehicle(bayObject.position(), bayObject.eulerAngles().y);
    stepPhysics(2);
    const tl::Image* meter = parking->parkingImage.get();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->object().activeInHierarchy()) << "the meter shows in the bay";
    // 250 steps of 0.004 fill it; the level ends on the step it is full.
    int steps = 2;
    while (!controller->levelEnded() && steps < 300) {
        stepPhysics(1);
        ++steps;
    }
    EXPECT_TRUE(parking->isFillingComplete());
    EXPECT_NEAR(steps, 250, 2);
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Successful);
    EXPECT_TRUE(controller->gameCompleteDialog->activeInHierarchy());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    const double ended = w.clock().realTime();
    while (w.activeSceneName() == "GamePlay" && w.clock().realTime() < ended + 5) w.frame();
    EXPECT_EQ(w.activeSceneName(), "GameComplete");
    EXPECT_NEAR(w.clock().realTime() - ended, 2, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Courses, EveryLevel, ::testing::Range(0, scenes::kLevelCount), levelName);

TEST_F(GamePlayScene, TheLevelsGrowHarder) {
    open(0);
    std::size_t lastGates = 0;
    float lastWidth = 1000;
    for (int i = 0; i < scenes::kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        std::vector<tl::Object*> objects;
        collect(level(i), objects);
        std::size_t gates = 0;
        float narrowest = 1000;
        for (tl::Object* o : objects)
            if (o->compareTag(scenes::kCheckPointTag)) {
                ++gates;
                narrowest = std::min(narrowest, o->get<tl::BoxCollider>()->size.x);
            }
        EXPECT_GE(gates, lastGates);
        EXPECT_LE(narrowest, lastWidth);
        lastGates = gates;
        lastWidth = narrowest;
    }
}

TEST_F(GamePlayScene, TouchingAnObstacleFailsTheLevelAsACrash) {
    open(2);  // the cone alley
    confirmObjective();
    tl::Object* cones = w.findWithTag(scenes::kObstacleTag);
    ASSERT_NE(cones, nullptr);
    // Parked a little short of the row, then rolled into it.
    const Vec3 side = cones->right();
    placeVehicle(cones->position() + side * 3.0f, cones->eulerAngles().y + 90);
    controller->vehicle()->get<tl::Body>()->setVelocity(-side * 6.0f);
    for (int i = 0; i < 120 && !controller->levelEnded(); ++i) w.frame();
    ASSERT_TRUE(controller->levelEnded());
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Fail);
    EXPECT_TRUE(controller->gameFailedDialog->activeInHierarchy());
    EXPECT_TRUE(w.findByName("Crashed Title"));
    EXPECT_FALSE(w.findByName("Time Up Title"));
}

// Level 2's sprinkler sprays each time the vehicle drives onto its pad, once it has re-armed.
TEST_F(GamePlayScene, TheSprinklerPadSpraysAgainAfterItReArms) {
    open(1);
    confirmObjective();
    tl::Object* pad = w.findByName("Sprinkler Pad");
    ASSERT_NE(pad, nullptr);
    const tl::Animator* spray = pad->findChild("Sprinkler Spray")->get<tl::Animator>();
    const auto driveOn = [&] {
        placeVehicle(pad->position() + Vec3(0, 0, -12), 0);
        stepPhysics(2);
        placeVehicle(pad->position(), 0);
        stepPhysics(2);
        w.frame();
    };
    driveOn();
    EXPECT_EQ(spray->currentStateName(), "Spraying");
    w.runSeconds(2);
    EXPECT_EQ(spray->currentStateName(), "Idle");
    driveOn();
    EXPECT_EQ(spray->currentStateName(), "Idle") << "not re-armed yet";
    w.runSeconds(3.5);
    driveOn();
    EXPECT_EQ(spray->currentStateName(), "Spraying");
}

TEST_F(GamePlayScene, TheChosenVehicleDrivesWithTheCameraBehindItAndThePadsWired) {
    open(3, 2);
    ASSERT_EQ(controller->vehicleArray.size(), scenes::vehicles().size());
    for (std::size_t i = 0; i < controller->vehicleArray.size(); ++i) {
        tl::Object& v = *controller->vehicleArray[i];
        EXPECT_EQ(v.name(), scenes::vehicles()[i].name);
        EXPECT_TRUE(v.compareTag(scenes::kPlayerTag));
        EXPECT_EQ(v.activeSelf(), i == 2);
        const VehicleController* driver = v.get<VehicleController>();
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->gasButton.get(), w.findByName("GasButton")->get<tl::HoldButton>());
        EXPECT_TRUE(driver->brakeButton && driver->steerLeftButton && driver->steerRightButton);
    }
    w.frame();
    const auto* camera = w.findFirst<ChaseCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target.get(), controller->vehicle());
    EXPECT_LT(glm::length(camera->object().position() - controller->vehicle()->position()), 12);
}

TEST_F(GamePlayScene, ResetStandsTheVehicleUpStillAndLiftedWhereItLay) {
    open(0);
    confirmObjective();
    tl::Object& v = *controller->vehicle();
    v.setPositionAndRotation({5, 0.5f, -20}, tl::quatFromEuler({0, 40, 170}));
    v.get<tl::Body>()->setVelocity({4, 0, 3});
    controller->resetCar();
    EXPECT_TRUE(tl::test::near(v.position(), {5, 3.5f, -20}, 0.05f));
    EXPECT_NEAR(glm::length(v.get<tl::Body>()->velocity()), 0, 1e-3f);
    EXPECT_NEAR(std::abs(v.up().y), 1, 1e-3f);
}

TEST_F(GamePlayScene, ResetBringsAVehicleThatFellThroughTheGroundBackOnIt) {
    for (const bool freeMode : {false, true}) {
        SCOPED_TRACE(freeMode ? "free mode" : "level 4");
        open(3, 3, freeMode);
        confirmObjective();
        tl::Object& v = *controller->vehicle();
        v.setPosition({12, -25, 7});
        v.get<tl::Body>()->setVelocity({0, -30, 0});
        controller->resetCar();
        EXPECT_TRUE(tl::test::near(v.position(), {12, 3, 7}, 0.05f));
        stepPhysics(150);
        EXPECT_NEAR(v.position().y, 0, 0.6f) << "standing on the ground again";
    }
}

TEST_F(GamePlayScene, FreeModeOpensTheYardWithoutClockOrGates) {
    open(0, 1, true);
    ASSERT_TRUE(controller->freeMode.parentLevelObject);
    EXPECT_TRUE(controller->freeMode.parentLevelObject->activeSelf());
    for (int i = 0; i < scenes::kLevelCount; ++i) EXPECT_FALSE(level(i).activeSelf());
    EXPECT_FALSE(Timer::Instance()->isRunning());
    EXPECT_EQ(w.findByName("TimerText"), nullptr) << "no clock on the HUD";
    EXPECT_EQ(w.findByName("CheckpointCounter"), nullptr);
    EXPECT_EQ(chain(), nullptr);
    EXPECT_EQ(w.findWithTag(scenes::kObstacleTag), nullptr) << "nothing in the yard ends a drive";
    EXPECT_EQ(controller->vehicle()->name(), scenes::vehicles()[1].name);
    confirmObjective();
    w.runSeconds(5);
    EXPECT_FALSE(controller->levelEnded());
}
