// The player carrier and the camera: when each moves, the speed-ups every 30 points with
// their ceiling, the camera's catch-up and its background colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "runner/camera_controller.h"
#include "runner/game_manager.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "services/score_manager.h"

namespace {

// The carrier at x = 10 with the player on it, and the camera at x = 0. The player's own
// hooks are off: the tests set its flags the way its control would.
class CarrierScene : public ::testing::Test {
  protected:
    // Builds the scene but runs no frame, so a test can still change a field, such as
    // parentPlayerMovingSpeed or colors, before start() steps the world.
    CarrierScene() {
        w.create("Score").add<Quarnel::ScoreManager>();
        tl::Object& holder = w.create("Trunk Line");
        holder.setTag("TrunkManager");
        manager = &holder.add<GameManager>();
        // Disabled like the player: the manager only holds the game state and the two line
        // settings, maxNumberOfTrunk and trunkExistTime, which the carrier's speed-ups change.
        manager->setEnabled(false);

        carrier = &w.create("Player Carrier");
        carrier->setPosition({10, 0.5f, 0});
        carrierControl = &carrier->add<ParentPlayerController>();
        tl::Object& playerObject = w.create("Player", carrier);
        player = &playerObject.add<PlayerController>();
        player->setEnabled(false);
        carrierControl->gameManager = tl::Ref<GameManager>(manager);
        carrierControl->playerController = tl::Ref<PlayerController>(player);

        cameraObject = &w.create("Main Camera");
        // The 10 units back to the carrier are the resting distance. The camera tests call a lead
        // whatever the carrier has beyond them.
        cameraObject->setPosition({0, 1, -10});
        camera = &cameraObject->add<tl::Camera>();
        camera->setMain(true);
        follow = &cameraObject->add<CameraController>();
        follow->gameManager = tl::Ref<GameManager>(manager);
        follow->parentPlayerController = tl::Ref<ParentPlayerController>(carrierControl);
        follow->playerController = tl::Ref<PlayerController>(player);
        // A single colour leaves nothing to chance, and a list that isn't empty keeps the "no
        // background colours" line out of the log.
        follow->colors = {{0.2f, 0.4f, 0.6f, 1}};
    }

    void start() { w.frame(); }
    // Running freely in Playing.
    void run() {
        // All three are needed: the GameOver, NotRunning and TouchDisabled cases below each undo
        // one of them and expect neither object to move.
        manager->setGameState(GameState::Playing);
        player->isPlayerRunning = true;
        player->touchDisable = false;
    }
    void setScore(int value) {
        auto* scores = Quarnel::ScoreManager::Instance();
        // AddScore takes an increment, so the wanted total is reached by adding the difference:
        // from 31, setScore(60) adds 29.
        scores->AddScore(value - scores->Score());
    }

    // The world owns the objects and components. The pointers below are borrowed from it and must
    // not be used after it is gone.
    tl::World w{tl::WorldOptions::quiet()};
    GameManager* manager = nullptr;
    tl::Object* carrier = nullptr;
    ParentPlayerController* carrierControl = nullptr;
    PlayerController* player = nullptr;
    tl::Object* cameraObject = nullptr;
    tl::Camera* camera = nullptr;
    CameraController* follow = nullptr;
};

// ---------------------------------------------------------------- who moves when

struct MoveCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    std::string name;
    // Applied after run(), so a case states only how it departs from running freely.
    std::function<void(PlayerController&, GameManager&)> arrange;
    bool carrierMoves;
    bool cameraMoves;
};

// googletest finds this by argument lookup, so it has to stay in the namespace of MoveCase. It
// puts a readable sentence in failure messages, where the std::function could not be printed.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name << ": the carrier " << (c.carrierMoves ? "moves" : "stays") << ", the camera "
        << (c.cameraMoves ? "moves" : "stays");
}

class WhoMoves : public CarrierScene, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WhoMoves, CarrierAndCameraFollowThePlayersFlags) {
    start();
    run();
    GetParam().arrange(*player, *manager);
    const float carrierX = carrier->position().x;
    const float cameraX = cameraObject->position().x;
    // Ten frames are 1/6 s: 8 / 6 = 1.333 units for the carrier, 6.4 / 6 = 1.067 for the camera.
    // The lead grows by only 0.267, below the half unit that starts the catch-up, so the camera's
    // plain pace is what gets measured. A much longer run would mix the two.
    w.runFrames(10);
    const float carrierMoved = carrier->position().x - carrierX;
    const float cameraMoved = cameraObject->position().x - cameraX;
    // Ten frames at 8 and at 0.8 x 8 units per second.
    EXPECT_NEAR(carrierMoved, GetParam().carrierMoves ? 8.0f / 6 : 0.0f, 1e-4f);
    EXPECT_NEAR(cameraMoved, GetParam().cameraMoves ? 6.4f / 6 : 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(carrier->position().y, 0.5f);
    EXPECT_FLOAT_EQ(carrier->position().z, 0);
}

// Two rows split the pair: a blocking branch holds the carrier alone, PreGameOver holds the camera
// alone. In the others both move or both stay.
INSTANTIATE_TEST_SUITE_P(
    CarrierScene, WhoMoves,
    ::testing::Values(
        MoveCase{"Free", [](PlayerController&, GameManager&) {}, true, true},
        MoveCase{"Blocked", [](PlayerController& p, GameManager&) { p.isBlockedByBranch = true; },
                 false, true},
        MoveCase{"Turning", [](PlayerController& p, GameManager&) { p.isRotatingTrunk = true; },
                 false, false},
        MoveCase{"TouchDisabled", [](PlayerController& p, GameManager&) { p.touchDisable = true; },
                 false, false},
        MoveCase{"NotRunning", [](PlayerController& p, GameManager&) { p.isPlayerRunning = false; },
                 false, false},
        MoveCase{"GameOver",
                 [](PlayerController&, GameManager& m) { m.setGameState(GameState::GameOver); },
                 false, false},
        // The carrier stops only once the death handler clears the running flag.
        MoveCase{"PreGameOver",
                 [](PlayerController&, GameManager& m) { m.setGameState(GameState::PreGameOver); },
                 true, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- speed-ups

TEST_F(CarrierScene, SpeedsUpOnceAt30AndTheGuardHoldsTwoSeconds) {
    start();
    // One step at 30 takes the speed from 8 to 8.5, the segment limit from 60 to 80 and the slide
    // time from 0.1 to 0.05.
    setScore(30);
    w.frame();
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 8.5f);
    EXPECT_EQ(manager->maxNumberOfTrunk, 80);
    EXPECT_FLOAT_EQ(manager->trunkExistTime, 0.05f);

    w.runSeconds(1.9);  // the score stays on 30 well past its usual second
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 8.5f);
    EXPECT_EQ(manager->maxNumberOfTrunk, 80);
    // Now 2.1 s after the speed-up. The score still reads 30, so once the guard ends the same
    // multiple counts a second time.
    w.runSeconds(0.2);
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 9.0f) << "the guard is over";
    EXPECT_FLOAT_EQ(manager->trunkExistTime, 0.05f) << "never below 0.05";
}

TEST_F(CarrierScene, TwelveSpeedUpsReachTheCeilingExactlyAndThenNothingChanges) {
    start();
    // From 8 to 14 in steps of 0.5 takes 12 speed-ups. The two extra rounds show that neither the
    // speed nor the segment limit goes on past the ceiling.
    for (int step = 1; step <= 14; ++step) {
        setScore(30 * step);
        w.frame();
        // Off the multiple before the guard runs out; left on 30 x step, the score would bring a
        // second speed-up in the same round. 2.05 s then outlasts the two-second guard.
        setScore(30 * step + 1);
        w.runSeconds(2.05);
    }
    // Exact comparison is possible because multiples of 0.5 have no rounding error in a float.
    EXPECT_EQ(carrierControl->parentPlayerMovingSpeed, 14.0f);
    EXPECT_EQ(manager->maxNumberOfTrunk, 60 + 12 * 20);
    EXPECT_FLOAT_EQ(manager->trunkExistTime, 0.05f);
}

TEST_F(CarrierScene, NoSpeedUpCloserThanOneStepToTheCeiling) {
    // A whole step would give 14.1, above the ceiling of 14. The step is skipped rather than cut
    // to 0.4, and the line settings stay as they were too.
    carrierControl->parentPlayerMovingSpeed = 13.6f;
    start();
    setScore(60);
    w.frame();
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 13.6f);
    EXPECT_EQ(manager->maxNumberOfTrunk, 60);
    EXPECT_FLOAT_EQ(manager->trunkExistTime, 0.1f);
}

TEST_F(CarrierScene, NoSpeedUpOffAMultipleOrAtGameOver) {
    start();
    setScore(31);
    w.frame();
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 8);
    // The state changes before the score does, so no frame sees the multiple 60 while speed-ups
    // are still allowed.
    manager->setGameState(GameState::GameOver);
    setScore(60);
    w.frame();
    EXPECT_FLOAT_EQ(carrierControl->parentPlayerMovingSpeed, 8);
    EXPECT_EQ(manager->maxNumberOfTrunk, 60);
}

// ---------------------------------------------------------------- camera

struct GapCase {
    // How far the carrier is ahead beyond the resting 10 units.
    float gap;
    float extraSpeed;  // over the plain 6.4 units per second
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << "a lead of " << c.gap << " units: " << c.extraSpeed
        << " units per second over the plain pace";
}

// "LeadOf0_75CatchesUp": the lead with its point as an underscore, and what the camera does.
std::string gapCaseName(const ::testing::TestParamInfo<GapCase>& info) {
    std::ostringstream lead;
    // Streaming drops trailing zeros, so 0.75 gives "0.75" where std::to_string would give
    // "0.750000".
    lead << info.param.gap;
    std::string name = "LeadOf" + lead.str();
    // googletest does not accept a point in a test name: 0.25 ends up as "LeadOf0_25KeepsPace".
    std::replace(name.begin(), name.end(), '.', '_');
    return name + (info.param.extraSpeed > 0 ? "CatchesUp" : "KeepsPace");
}

class CameraGap : public CarrierScene, public ::testing::WithParamInterface<GapCase> {};

TEST_P(CameraGap, CatchesUpOnlyWhenTheLeadPassesHalfAUnit) {
    carrierControl->setEnabled(false);  // the carrier stays where the test puts it
    start();
    run();
    // The camera has stayed at x = 0 until now, so the carrier's distance from it is 10 plus the
    // lead under test.
    carrier->setPosition({10 + GetParam().gap, 0.5f, 0});
    w.frame();
    // Above half a unit the extra speed equals the lead itself: 0.75 gives (6.4 + 0.75) / 60 =
    // 0.1192 in one frame. A lead of exactly 0.5 still adds nothing.
    EXPECT_NEAR(cameraObject->position().x, (6.4f + GetParam().extraSpeed) / 60, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(CarrierScene, CameraGap,
                         ::testing::Values(GapCase{0.25f, 0}, GapCase{0.5f, 0},
                                           GapCase{0.75f, 0.75f}, GapCase{2, 2}),
                         gapCaseName);

TEST_F(CarrierScene, CameraCatchesUpUntilItKeepsPaceWithTheCarrier) {
    start();
    run();
    // Past half a unit the lead closes in on 1.6 by a factor of e per second. After 6 s it is
    // about 0.004 short, which is 0.00006 units in a frame and within the tolerance below; 5 s
    // would not be enough.
    w.runSeconds(6);
    const float before = cameraObject->position().x;
    w.frame();
    // The lead settles where 6.4 plus the lead matches the carrier's 8 units per second.
    EXPECT_NEAR(cameraObject->position().x - before, 8.0f / 60, 1e-4f);
    // Taking off the resting 10 units leaves the lead itself, which settles near 8 - 6.4 = 1.6.
    const float lead = carrier->position().x - cameraObject->position().x - 10;
    EXPECT_GT(lead, 0.5f);
    EXPECT_LT(lead, 1.7f);
}

TEST_F(CarrierScene, CameraTakesItsBackgroundFromTheColours) {
    // Set before start(), since the background is taken from the list when the camera control
    // starts.
    follow->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    start();
    const tl::Color picked = camera->backgroundColor();
    // Any of the three may be picked, so only membership in the list is checked.
    EXPECT_TRUE(std::find(follow->colors.begin(), follow->colors.end(), picked) !=
                follow->colors.end());
}

TEST(CameraWithoutColours, LogsAndStillFollows) {
    tl::World w(tl::WorldOptions::quiet());
    tl::Object& cameraObject = w.create("Main Camera");
    // Read before any frame has run, as the value the camera must keep when there is nothing to
    // pick from.
    const tl::Color before = cameraObject.add<tl::Camera>().backgroundColor();
    cameraObject.add<CameraController>();
    w.runFrames(3);
    EXPECT_EQ(cameraObject.get<tl::Camera>()->backgroundColor(), before);
    // The control has no manager, carrier or player set either, and three frames must pass without
    // moving the camera.
    EXPECT_FLOAT_EQ(cameraObject.position().x, 0);
    const auto& lines = w.log().recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const tl::LogLine& l) {
        return l.message == "CameraController: no background colours to pick from";
    }));
}

}  // namespace
