// The player: set-up of the chosen animal, start of play, the look-ahead ray, taps and
// quarter turns, the reversal of the turning direction, deaths, gold and the score counter.
#include "runner/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "frontend/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "runner/game_manager.h"
#include "runner/hash.h"
#include "runner/parent_player_controller.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "tests/support/vec_near.h"

using tl::Vec3;

namespace {

// Degrees between two rotations.
float degreesBetween(const tl::Quat& a, const tl::Quat& b) {
    // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
    // dropped. The cap at 1 matters because rounding can push the product of two equal rotations
    // slightly above 1, where acos returns NaN.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle between the rotations, hence the doubling.
    // For a quarter turn it is about 0.7071, acos gives 45 degrees and the result is 90.
    return glm::degrees(2 * std::acos(d));
}

// Compares whole messages, so a test must give the exact text. An older line matches as well,
// which is why a test that expects a repeated message clears the log first.
bool logged(tl::World& w, const std::string& message) {
    const auto& lines = w.log().recent();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const tl::LogLine& l) { return l.message == message; });
}

// Builds a new controller on each call, so the two animals of the catalogue do not share one.
std::shared_ptr<tl::AnimatorController> animalController() {
    auto c = std::make_shared<tl::AnimatorController>("animal");
    c->addBool("Run");
    c->addTrigger("Die");
    c->addState("Idle", 1);
    c->addState("Run", 0.5f);
    return c;
}

tl::Object& animalTemplate(tl::World& w, const std::string& name, float blockingDistance) {
    return w.makeTemplate(name, [&](tl::Object& root) {
        // Off centre on x and z on purpose: set-up has to bring both to 0 while keeping the
        // height, and a template at the origin could not show the difference.
        root.setLocalPosition({4, 0.25f, -3});
        // The distances used here, 1.5 and 3, differ from the 2 a player keeps without an animal,
        // so a test can tell where its ray length came from.
        root.add<Character>().obstacleBlockingDistance = blockingDistance;
        root.add<tl::Animator>(animalController());
        root.add<tl::Renderer>(tl::Mesh::box(), std::make_shared<tl::Material>("fur"));
    });
}

// A runner scene around the player: services, a catalogue of two animals, the trunk holder
// with its manager's own routines off, the carrier with the player on it and a main camera
// looking at the player from the side.
class PlayerScene : public ::testing::Test {
  protected:
    // Builds and links the scene without running a frame. Tests can therefore still change
    // preferences or add objects that set-up should find, and then call start().
    PlayerScene() {
        w.create("Score").add<Quarnel::ScoreManager>();
        wallet = &w.create("Wallet").add<Quarnel::CoinManager>();
        sound = &w.create("Sound").add<Quarnel::SoundManager>();
        for (auto* s : {&sound->coin, &sound->rotateTrunk, &sound->hitTrunk})
            s->clip = tl::AudioClip::makeSilent("clip", 1.0);
        auto& catalogue = w.create("Catalogue").add<CharacterManager>();
        // The order is the character index kept in the preferences: 0 is the stag and 1 the fox.
        // Tests without a preference of their own expect the stag and its 1.5 units.
        catalogue.characters = {tl::Ref<tl::Object>(animalTemplate(w, "Stag", 1.5f)),
                                tl::Ref<tl::Object>(animalTemplate(w, "Fox", 3.0f))};

        holder = &w.create("Trunk Line");
        holder->setTag("TrunkManager");
        manager = &holder->add<GameManager>();
        // A disabled manager still accepts setGameState, which is how play() and the tests drive
        // the state by hand.
        manager->setEnabled(false);

        carrier = &w.create("Player Carrier");
        carrier->setPosition({0, 0.5f, 0});
        carrierControl = &carrier->add<ParentPlayerController>();
        playerObject = &w.create("Player", carrier);
        // The box is lifted by half its height so that it stands on the player's origin. Its
        // footprint is square, so the quarter turn about y made at set-up does not change its
        // reach.
        playerObject->add<tl::BoxCollider>(Vec3(0.5f, 0.8f, 0.5f), Vec3(0, 0.4f, 0)).isTrigger =
            true;
        auto& body = playerObject->add<tl::Body>();
        body.kinematic = true;
        body.useGravity = false;
        // The player has a renderer of its own besides the animal's. The death test tells the two
        // apart: this one is switched off at the end while the animal stays drawn.
        playerObject->add<tl::Renderer>(tl::Mesh::cylinder(0.3f, 0.01f),
                                        std::make_shared<tl::Material>("shadow"));
        player = &playerObject->add<PlayerController>();
        player->gameManager = tl::Ref<GameManager>(manager);
        player->parentPlayerController = tl::Ref<ParentPlayerController>(carrierControl);
        // The length given here sets the timing of the death test, which waits five times 0.4 s.
        // Change one and the waits in the other must follow.
        player->dieAnim = {"Die", 0.4f};
        player->coinParticle = tl::Ref<tl::Object>(w.makeTemplate("Burst", [](tl::Object& r) {
            // The tilt lets the gold test check that a spawned burst keeps its template's
            // rotation.
            r.setLocalEulerAngles({-90, 0, 0});
            auto& fx = r.add<tl::ParticleEffect>().settings();
            fx.emissionRate = 0;
            fx.burstCount = 6;
            fx.looping = false;
            // Off, so that a playing burst proves the pickup started it.
            fx.playOnStart = false;
        }));
        carrierControl->gameManager = tl::Ref<GameManager>(manager);
        carrierControl->playerController = tl::Ref<PlayerController>(player);
        manager->playerController = tl::Ref<PlayerController>(player);
        manager->parentPlayer = tl::Ref<tl::Object>(*carrier);

        cameraObject = &w.create("Main Camera");
        cameraObject->setPosition({0, 1, -10});
        camera = &cameraObject->add<tl::Camera>();
        camera->setMain(true);

        PlayerController::PlayerDie().add([this] { ++deaths; });
    }

    // The first frame runs the player's set-up and leaves the game in Prepare. The animal does not
    // exist under the player before this.
    void start() { w.frame(); }
    void play() { manager->setGameState(GameState::Playing); }
    // A press in one frame, its release in the next.
    void tap(tl::Vec2 at = {40, 40}) {
        // Input is queued ahead of the frame that should see it. A turn begun by the press has
        // already had the release frame to move in when this returns, so tests find it partly
        // done.
        w.input().queuePress(at);
        w.frame();
        w.input().queueRelease(at);
        w.frame();
    }
    // Frames until a physics step (and so its contacts) has run.
    void physicsFrame() {
        // Not every frame contains a physics step, so the step counter decides when to stop. The
        // limit of five frames keeps a world that has stopped stepping from hanging the test.
        const auto steps = w.physics().stepCount();
        for (int i = 0; i < 5 && w.physics().stepCount() == steps; ++i) w.frame();
    }
    void finishTurn() {
        for (int i = 0; i < 200 && player->isRotatingTrunk; ++i) w.frame();
        // A failed ASSERT leaves this helper but not the test that called it. The check also
        // passes at once if no turn was running, so a test that needs one must check that first.
        ASSERT_FALSE(player->isRotatingTrunk);
    }
    int score() const { return Quarnel::ScoreManager::Instance()->Score(); }
    // Adds the difference to the present score, because the score counter may have added points
    // since the last call. From 21, setScore(40) adds 19.
    void setScore(int value) { Quarnel::ScoreManager::Instance()->AddScore(value - score()); }
    // Null before start() and when no animal could be chosen.
    tl::Animator* animal() const { return playerObject->getInChildren<tl::Animator>(); }
    float holderAngleTo(float x) const {
        // Comparing rotations avoids the ambiguity of Euler angles: 0 and 360 count as the same,
        // while 90 and -90 are 180 degrees apart.
        return degreesBetween(holder->rotation(), tl::quatFromEuler({x, 0, 0}));
    }
    // A small trigger box, as branches and other things on the line have.
    tl::Object& thing(const std::string& name, const std::string& tag, const Vec3& at) {
        tl::Object& o = w.create(name);
        o.setTag(tag);
        o.setPosition(at);
        o.add<tl::BoxCollider>(Vec3(0.2f, 0.2f, 0.2f)).isTrigger = true;
        return o;
    }
    // On the look-ahead ray, `distance` ahead of the player.
    Vec3 ahead(float distance) const { return playerObject->position() + Vec3(distance, 0.5f, 0); }

    // The world owns the objects and components that the raw pointers below refer to, so those
    // pointers are good only while it and the objects live.
    tl::World w{tl::WorldOptions::quiet()};
    Quarnel::CoinManager* wallet = nullptr;
    Quarnel::SoundManager* sound = nullptr;
    tl::Object* holder = nullptr;
    GameManager* manager = nullptr;
    tl::Object* carrier = nullptr;
    ParentPlayerController* carrierControl = nullptr;
    tl::Object* playerObject = nullptr;
    PlayerController* player = nullptr;
    tl::Object* cameraObject = nullptr;
    tl::Camera* camera = nullptr;
    int deaths = 0;
};

// ---------------------------------------------------------------- set-up and start of play

TEST_F(PlayerScene, SetUpStandsTheChosenAnimalOnThePlayersAxis) {
    // Has to come before start(), as the choice is read during set-up.
    w.prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, 1);
    start();
    // The instance carries the template's name with "(Clone)" added, so this finds the copy under
    // the player and not the template.
    tl::Object* fox = playerObject->findChild("Fox(Clone)");
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(playerObject->findChild("Stag(Clone)"), nullptr);
    // Re-parented keeping its height relative to the player (0.25 - 0.5), centred on x and z.
    EXPECT_TRUE(tl::test::near(fox->localPosition(), {0, -0.25f, 0}));
    // A quarter turn about y points the player's forward axis from +z to +x. That is why ahead()
    // adds its distance to x.
    EXPECT_TRUE(tl::test::near(playerObject->eulerAngles(), {0, 90, 0}));
    EXPECT_FLOAT_EQ(player->blockingRayDistance, 3.0f);
    EXPECT_EQ(player->dirTurn, 1);
    EXPECT_TRUE(tl::test::near(player->dirRotate, {1, 0, 0}));
    EXPECT_FALSE(player->isPlayerRunning);
    EXPECT_TRUE(player->touchDisable);
}

TEST_F(PlayerScene, BadCharacterIndexLogsAndRunsWithoutAnAvatar) {
    w.prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, 7);
    start();
    EXPECT_EQ(playerObject->getInChildren<Character>(), nullptr);
    EXPECT_FLOAT_EQ(player->blockingRayDistance, 2.0f);
    EXPECT_TRUE(logged(w, "Character index 7 is out of range (2 characters)"));
}

// Uses a bare world instead of the fixture: no score, wallet, sound, catalogue, carrier or camera.
// The player has to get through set-up, a turn and a pickup with just the trunk manager.
TEST(PlayerWithoutServices, RunsTurnsAndPicksUpGoldWithoutAnyService) {
    tl::World w(tl::WorldOptions::quiet());
    tl::Object& holder = w.create("Trunk Line");
    GameManager& manager = holder.add<GameManager>();
    manager.setEnabled(false);
    tl::Object& playerObject = w.create("Player");
    playerObject.add<tl::BoxCollider>(Vec3(0.5f, 0.8f, 0.5f)).isTrigger = true;
    playerObject.add<tl::Body>().kinematic = true;
    PlayerController& player = playerObject.add<PlayerController>();
    player.gameManager = tl::Ref<GameManager>(manager);
    w.frame();
    EXPECT_TRUE(logged(w, "Character Manager Missing!!!"));
    EXPECT_FLOAT_EQ(player.blockingRayDistance, 2.0f);

    manager.setGameState(GameState::Playing);
    // The press alone starts the turn, so no release is queued and a single frame is enough to see
    // it.
    w.input().queuePress({10, 10});
    w.frame();
    EXPECT_TRUE(player.isRotatingTrunk);
    w.runSeconds(1.5);
    EXPECT_FALSE(player.isRotatingTrunk);
    EXPECT_LT(degreesBetween(holder.rotation(), tl::quatFromEuler({90, 0, 0})), 1e-3f);

    // Gold and player are both created at the origin, so they overlap without a position being
    // set.
    tl::Object& gold = w.create("Gold");
    gold.setTag("Gold");
    gold.add<tl::SphereCollider>(0.3f).isTrigger = true;
    // The reference can still be asked about the object after its removal, when the plain C++
    // reference above must no longer be used.
    const tl::Ref<tl::Object> goldRef(gold);
    w.runFrames(3);
    EXPECT_FALSE(goldRef.alive());
}

TEST_F(PlayerScene, PlayStartsOnlyFromPrepare) {
    start();
    play();
    EXPECT_TRUE(player->isPlayerRunning);
    EXPECT_FALSE(player->touchDisable);
    EXPECT_TRUE(animal()->getBool(Hash::Run));

    // Coming back to Playing from a pause or a revive is not a new start.
    for (GameState from : {GameState::Paused, GameState::Revive}) {
        manager->setGameState(from);
        // Puts the three values back to how they were before play. A second start would flip them
        // again and so show up in the checks below.
        player->isPlayerRunning = false;
        player->touchDisable = true;
        animal()->setBool(Hash::Run, false);
        play();
        EXPECT_FALSE(player->isPlayerRunning) << gameStateName(from);
        EXPECT_TRUE(player->touchDisable) << gameStateName(from);
        EXPECT_FALSE(animal()->getBool(Hash::Run)) << gameStateName(from);
    }
}

// ---------------------------------------------------------------- look-ahead ray

TEST_F(PlayerScene, BranchStraightAheadBlocksOnlyWhilePlaying) {
    start();
    tl::Object& branch = thing("Branch", "Branch", ahead(1.0f));
    w.frame();
    EXPECT_FALSE(player->isBlockedByBranch) << "no ray before play";

    play();
    w.frame();
    EXPECT_TRUE(player->isBlockedByBranch);
    // Measured anew from where the player is now, so any ground covered since the branch was
    // placed does not shorten the distance.
    branch.setPosition(ahead(1.8f));  // beyond the 1.5 units of the stag
    w.frame();
    EXPECT_FALSE(player->isBlockedByBranch);
}

TEST_F(PlayerScene, RayHitOnAnotherTagLogsItsNameAndKeepsTheFlag) {
    start();
    play();
    // An untagged hit neither sets nor clears the flag. This half shows that false stays false,
    // the second half that true stays true.
    tl::Object& rock = thing("Rock", "Untagged", ahead(1.0f));
    w.frame();
    EXPECT_FALSE(player->isBlockedByBranch);
    EXPECT_TRUE(logged(w, "Rock"));

    rock.setActive(false);
    tl::Object& branch = thing("Branch", "Branch", ahead(1.0f));
    w.frame();
    ASSERT_TRUE(player->isBlockedByBranch);
    // Both changes are made between two frames. A frame with nothing on the ray would clear the
    // flag and spoil the second half.
    branch.setActive(false);
    rock.setActive(true);
    // The first half has already logged "Rock", so without clearing the last check would pass on
    // the old line.
    w.log().clearRecent();
    w.frame();
    EXPECT_TRUE(player->isBlockedByBranch);
    EXPECT_TRUE(logged(w, "Rock"));
}

TEST_F(PlayerScene, BlockedFlagKeepsItsValueDuringATurn) {
    start();
    play();
    tl::Object& branch = thing("Branch", "Branch", ahead(1.0f));
    w.frame();
    ASSERT_TRUE(player->isBlockedByBranch);

    tap();
    ASSERT_TRUE(player->isRotatingTrunk);
    // With the branch gone, a ray cast during the turn would clear the flag. The flag staying true
    // shows that the ray is not consulted until the turn is over.
    branch.setActive(false);
    int framesTurning = 0;
    while (player->isRotatingTrunk && framesTurning < 100) {
        EXPECT_TRUE(player->isBlockedByBranch);
        w.frame();
        ++framesTurning;
    }
    // Makes sure the loop above really looked at several frames of turning and did not pass by
    // being skipped.
    EXPECT_GT(framesTurning, 5);
    w.frame();
    EXPECT_FALSE(player->isBlockedByBranch);
}

// ---------------------------------------------------------------- taps and turns

TEST_F(PlayerScene, SecondTapWithinATurnIsDropped) {
    start();
    play();
    tap();
    ASSERT_TRUE(player->isRotatingTrunk);
    EXPECT_EQ(sound->rotateTrunk.simultaneousPlayCount, 1);
    tap();
    EXPECT_EQ(player->checkRotateTrunk, 2) << "the dropped tap still counts";
    // fixedAngle sums accepted turns only: it would be 180 had the second tap been taken, whereas
    // checkRotateTrunk counts both.
    EXPECT_FLOAT_EQ(player->fixedAngle, 90);
    EXPECT_EQ(sound->rotateTrunk.simultaneousPlayCount, 1);

    float largestAngle = 0;
    while (player->isRotatingTrunk) {
        // Samples the angle on each frame, since an overshoot that was corrected at the end would
        // not show in the final angle.
        largestAngle = std::max(largestAngle, degreesBetween(holder->rotation(), tl::Quat()));
        w.frame();
    }
    EXPECT_LE(largestAngle, 90.001f);
    EXPECT_FLOAT_EQ(player->fixedAngle, 90);
    EXPECT_LT(holderAngleTo(90), 1e-3f);
    EXPECT_TRUE(tl::test::near(holder->position(), {0, 0, 0}));
}

TEST_F(PlayerScene, QuarterTurnTakesAboutAFifthOfASecond) {
    start();
    play();
    // Taken before the tap, so the two frames of the tap are part of the measured time. The turn
    // lasts a whole number of frames, which is why the tolerance is just over one frame.
    const double began = w.clock().gameTime();
    tap();
    finishTurn();
    // 90 degrees at 500 per second, then one more frame to settle.
    EXPECT_NEAR(w.clock().gameTime() - began, 0.18 + 1.0 / 60, 1.01 / 60);
}

TEST_F(PlayerScene, HitchFinishesTheTurnInOneStepWithoutOvershoot) {
    start();
    play();
    tap();
    ASSERT_TRUE(player->isRotatingTrunk);
    w.frame(0.25f);  // 125 degrees' worth of frame time, with less than 90 left
    EXPECT_LT(holderAngleTo(90), 1e-3f);
    EXPECT_TRUE(player->isRotatingTrunk) << "the turn ends one frame after the last step";
    // The closing frame ends the turn and must add no rotation, so the angle is checked on both
    // sides of it.
    w.frame();
    EXPECT_FALSE(player->isRotatingTrunk);
    EXPECT_LT(holderAngleTo(90), 1e-3f);
}

TEST_F(PlayerScene, TapOnThePauseButtonNeverTurns) {
    tl::Object& canvas = w.create("Canvas");
    canvas.add<tl::Canvas>();
    tl::Object& pause = w.create("Pause", &canvas);
    auto& rect = pause.add<tl::UiRect>();
    // With anchors and pivot in the corner, the button covers 100 to 180 on both axes. The tap at
    // 140 hits its middle and the one at 600 misses it.
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setAnchoredPosition({100, 100});
    rect.setSizeDelta({80, 80});
    pause.add<tl::Image>();
    pause.add<tl::Button>();
    w.create("UI").add<UIManager>().pauseBtn = tl::Ref<tl::Object>(pause);
    start();
    play();

    tap({140, 140});
    // Shows that the tap really reached the button. Otherwise the zero count below could simply
    // mean that no input arrived.
    ASSERT_EQ(w.ui().eventSystem().currentSelected().get(), &pause);
    EXPECT_EQ(player->checkRotateTrunk, 0);
    EXPECT_FALSE(player->isRotatingTrunk);
    // Longer than a whole turn, so one that started late would be seen in the angle.
    w.runFrames(20);
    EXPECT_LT(holderAngleTo(0), 1e-3f);

    tap({600, 600});  // off the button: selection cleared, the trunk turns
    EXPECT_TRUE(player->isRotatingTrunk);
}

TEST_F(PlayerScene, TapsOutsidePlayingDoNothing) {
    start();
    tap();
    EXPECT_EQ(player->checkRotateTrunk, 0) << "Prepare";
    play();
    for (GameState state : {GameState::Paused, GameState::PreGameOver, GameState::Revive}) {
        manager->setGameState(state);
        tap();
        EXPECT_EQ(player->checkRotateTrunk, 0) << gameStateName(state);
        EXPECT_FALSE(player->isRotatingTrunk) << gameStateName(state);
    }
    // Checked once at the end, because any turn let through in one of the states would have left
    // its angle behind.
    EXPECT_LT(holderAngleTo(0), 1e-3f);
}

TEST_F(PlayerScene, TurningDirectionReversesAt20And40ButNotAt0) {
    start();
    play();
    // Zero is a multiple of 20 too, and it must not reverse the direction. Thirty frames stay
    // below the full second at which the counter would add a point.
    w.runFrames(30);  // score 0: no reversal
    EXPECT_TRUE(tl::test::near(player->dirRotate, {1, 0, 0}));

    setScore(20);
    w.frame();
    EXPECT_EQ(player->dirTurn, -1);
    EXPECT_TRUE(tl::test::near(player->dirRotate, {-1, 0, 0}));
    tap();
    EXPECT_FLOAT_EQ(player->rotateAngle, -90);
    finishTurn();
    EXPECT_FLOAT_EQ(player->fixedAngle, -90);
    EXPECT_LT(holderAngleTo(-90), 1e-3f);

    // Moves the score off 20 before the guard runs out, as a score still on the multiple would
    // reverse the direction again. The few points earned while waiting leave it well short of 40.
    setScore(21);
    w.runSeconds(3.1);  // past the guard
    setScore(40);
    w.frame();
    EXPECT_EQ(player->dirTurn, 1);
    tap();
    EXPECT_FLOAT_EQ(player->rotateAngle, 90);
    finishTurn();
    // The angle of accepted turns is a running sum: -90 from the first tap and +90 from this one
    // give 0.
    EXPECT_FLOAT_EQ(player->fixedAngle, 0);
    EXPECT_LT(holderAngleTo(0), 1e-3f);
}

// The turn re-reads its angle on every step: a tap after a reversal flips the angle, the
// running turn stops where it is and the holder is set to the angle of all accepted turns.
TEST_F(PlayerScene, TapAfterAReversalMidTurnEndsTheTurnOnItsFixedAngle) {
    start();
    play();
    tap();
    ASSERT_TRUE(player->isRotatingTrunk);
    setScore(20);
    // This frame reverses the direction without a tap. The running turn goes on, since it follows
    // rotateAngle, which changes at the next tap.
    w.frame();
    ASSERT_EQ(player->dirTurn, -1);
    w.input().queuePress({40, 40});
    w.frame();
    EXPECT_FLOAT_EQ(player->rotateAngle, -90);
    EXPECT_FALSE(player->isRotatingTrunk);
    // The second tap came during a turn and was not accepted, so the sum keeps the first tap's 90
    // although rotateAngle is now -90.
    EXPECT_FLOAT_EQ(player->fixedAngle, 90);
    EXPECT_LT(holderAngleTo(90), 1e-3f);
}

TEST_F(PlayerScene, ReversalHappensOncePerMultipleWithinTheGuard) {
    start();
    setScore(20);  // Prepare: the reversal does not wait for play
    w.frame();
    EXPECT_EQ(player->dirTurn, -1);
    // Just inside the three-second guard. In Prepare no points are counted, so the score rests on
    // 20 throughout and the guard alone holds back a second reversal.
    w.runSeconds(2.9);
    EXPECT_EQ(player->dirTurn, -1);
    w.runSeconds(0.2);  // the guard is over and the score still sits on 20
    EXPECT_EQ(player->dirTurn, 1);
}

// ---------------------------------------------------------------- deaths

struct KnockCase {
    // The sign of x decides the side: +1 knocks the animal to z = 0.7 and -1 to z = -0.7.
    Vec3 dirRotate;
    float z;
};

// Used as part of the test's name, where GoogleTest accepts no spaces. The readable wording for
// failure messages is in PrintTo.
const char* turnName(const KnockCase& c) {
    return c.dirRotate.x > 0 ? "TurningRight" : "TurningLeft";
}

// GoogleTest finds this function by the type of its argument and uses it to print the parameter.
void PrintTo(const KnockCase& c, std::ostream* os) {
    *os << (c.dirRotate.x > 0 ? "turning right" : "turning left")
        << ": knocked aside to z = " << c.z;
}

// Joins the scene's helpers with GetParam(), so one test body serves both turning directions.
class SideBranchDeath : public PlayerScene, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(SideBranchDeath, KnocksTheAnimalAsideAndRaisesPlayerDie) {
    start();
    play();
    w.runFrames(10);
    // Set directly, so the case needs no score of 20 to get the other direction.
    player->dirRotate = GetParam().dirRotate;
    tl::Object* character = playerObject->findChild("Stag(Clone)");
    ASSERT_NE(character, nullptr);
    // Taken before the contact: the knock may change z, while x and y have to stay as they were.
    const Vec3 at = carrier->position();

    // Swings in from the side onto the animal, clear of the ray.
    thing("Branch", "Branch", playerObject->position() + Vec3(0, 0.2f, 0));
    physicsFrame();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(player->isPlayerRunning);
    EXPECT_TRUE(player->touchDisable);
    EXPECT_TRUE(animal()->getBool(Hash::Die));
    EXPECT_TRUE(logged(w, "On Trigger Enter With Branch"));
    EXPECT_EQ(sound->hitTrunk.simultaneousPlayCount, 1);

    // Just past the end of the knock, so the carrier must be exactly at its target and not merely
    // near it.
    w.runSeconds(0.35);
    EXPECT_TRUE(tl::test::near(carrier->position(), {at.x, at.y, GetParam().z}, 1e-5f));

    // Five times the 0.4 s death animation after the contact.
    w.runSeconds(1.5);
    // 1.85 s after the contact, still short of the two seconds. The next wait brings it to 2.05 s,
    // so the change is caught between the two.
    EXPECT_FALSE(player->isPlayerRunning);
    w.runSeconds(0.2);
    EXPECT_TRUE(player->isPlayerRunning);
    EXPECT_FALSE(playerObject->get<tl::Renderer>()->enabled());
    EXPECT_TRUE(character->get<tl::Renderer>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(PlayerScene, SideBranchDeath,
                         ::testing::Values(KnockCase{{1, 0, 0}, 0.7f},
                                           KnockCase{{-1, 0, 0}, -0.7f}),
                         [](const auto& info) { return std::string(turnName(info.param)); });

TEST_F(PlayerScene, KnockAsideEasesOutTowardsTheTarget) {
    start();
    play();
    thing("Branch", "Branch", playerObject->position() + Vec3(0, 0.2f, 0));
    physicsFrame();
    ASSERT_EQ(deaths, 1);
    // Each step interpolates from where the carrier is, so half the time covers far more
    // than half the way (a steady move would be at 0.35).
    std::vector<float> z;
    for (int i = 0; i < 9; ++i) {
        w.frame();
        z.push_back(carrier->position().z);
    }
    // Starts at the second sample, as each is compared with the one before. The carrier may slow
    // down but must not swing back.
    for (std::size_t i = 1; i < z.size(); ++i) EXPECT_GE(z[i], z[i - 1]);
    EXPECT_GT(z.back(), 0.9f * 0.7f);
    // Together with the line above, this brackets the carrier between 0.63 and 0.7 at half time:
    // most of the way there, but not arrived.
    EXPECT_LT(z.back(), 0.7f);
}

TEST_F(PlayerScene, BlockedAnimalIsNotKilledByTheBranchBlockingIt) {
    start();
    play();
    tl::Object& branch = thing("Branch", "Branch", ahead(1.0f));
    w.frame();
    ASSERT_TRUE(player->isBlockedByBranch);
    // The line turns the branch onto the animal while the flag still holds.
    tap();
    // Moved after the tap, because the running turn is what keeps the flag true. Moved earlier,
    // the branch would leave the ray and the flag would be cleared before the contact.
    branch.setPosition(playerObject->position() + Vec3(0, 0.2f, 0));
    w.runFrames(3);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(player->isPlayerRunning);
    EXPECT_FALSE(player->touchDisable);
}

TEST_F(PlayerScene, DiesOnlyWhenMoreThan70PixelsBeyondTheLeftEdge) {
    start();
    play();
    // The manager would switch to PreGameOver and stop the animal; stand in for it.
    PlayerController::PlayerDie().add([this] { player->isPlayerRunning = false; });
    carrierControl->parentPlayerMovingSpeed = 0;  // a blocked animal standing still

    // The screen x moves linearly with the camera's x: find the camera x for each mark.
    const float x0 = camera->worldToScreen(playerObject->position()).x;
    cameraObject->setPosition({1, 1, -10});
    // Moving the camera one unit to the right shifts the player left on screen by this many
    // pixels.
    const float perUnit = x0 - camera->worldToScreen(playerObject->position()).x;
    ASSERT_GT(perUnit, 1);
    auto placeAt = [&](float screenX) {
        // Solves the linear relation for the camera's x. With x0 at 400 and 50 pixels per unit, a
        // screen x of -70.5 needs the camera at 470.5 / 50 = 9.41.
        cameraObject->setPosition({(x0 - screenX) / perUnit, 1, -10});
        // Confirms the linear assumption for each mark. The tolerance is far smaller than the half
        // pixel that separates the marks from the limit of 70.
        ASSERT_NEAR(camera->worldToScreen(playerObject->position()).x, screenX, 0.05f);
    };
    for (float screenX : {0.0f, -1.0f, -69.5f}) {
        placeAt(screenX);
        w.frame();
        EXPECT_EQ(deaths, 0) << screenX;
    }
    placeAt(-70.5f);
    w.frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(animal()->speed, 0);
    w.runFrames(5);
    EXPECT_EQ(deaths, 1) << "fires once the animal is no longer running";
}

TEST_F(PlayerScene, NoDeathBehindTheCameraAfterGameOver) {
    start();
    play();
    manager->setGameState(GameState::GameOver);
    // Puts the player far beyond the left edge, which would be a death while playing.
    cameraObject->setPosition({50, 1, -10});
    w.runFrames(3);
    EXPECT_EQ(deaths, 0);
}

// ---------------------------------------------------------------- score counter

TEST_F(PlayerScene, ScoreCountsWholeSecondsAndDropsTheRemainder) {
    start();
    play();
    // Frames of 1/32 s add up exactly: 31 of them are 0.96875 s.
    for (int i = 0; i < 31; ++i) w.frame(1.0f / 32);
    EXPECT_EQ(score(), 0);
    w.frame(1.0f / 16);  // 1.03125 s: one point, and the 0.03125 s over it is dropped
    EXPECT_EQ(score(), 1);
    // Again 0.96875 s. With the dropped 0.03125 s added it would be exactly one second, so this
    // tells a restart from zero apart from a carried remainder.
    for (int i = 0; i < 31; ++i) w.frame(1.0f / 32);
    EXPECT_EQ(score(), 1) << "a kept remainder would have scored here";
    // Completes exactly 1 s, which shows that reaching the full second is enough for a point.
    w.frame(1.0f / 32);
    EXPECT_EQ(score(), 2);
}

TEST_F(PlayerScene, PauseFreezesTheScoreCounterAndGameOverEndsIt) {
    start();
    play();
    w.runSeconds(0.5);
    manager->setGameState(GameState::Paused);
    // Stops game time as well as the state, so the 200 frames that follow add nothing to the
    // counter.
    w.clock().setTimeScale(0);
    w.runFrames(200);
    EXPECT_EQ(score(), 0);
    w.clock().setTimeScale(1);
    play();
    // 0.5 s and 0.55 s make 1.05 s, hence one point. Had the pause reset the counter, 0.55 s alone
    // would give none.
    w.runSeconds(0.55);  // the half second from before the pause still counts
    EXPECT_EQ(score(), 1);

    manager->setGameState(GameState::PreGameOver);
    w.runSeconds(2);
    EXPECT_EQ(score(), 1) << "no points while dying";
    manager->setGameState(GameState::GameOver);
    // Lets the counter see GameOver before play() changes the state back. Without this frame it
    // would have no chance to end.
    w.frame();
    play();
    w.runSeconds(3);
    EXPECT_EQ(score(), 1) << "the counter ended for good";
}

TEST_F(PlayerScene, ScoreNeedsTheAnimalRunning) {
    start();
    w.runSeconds(2);
    EXPECT_EQ(score(), 0) << "Prepare";
    play();
    // The state is still Playing here, so the flag alone must keep the score at zero.
    player->isPlayerRunning = false;
    w.runSeconds(2);
    EXPECT_EQ(score(), 0);
}

// ---------------------------------------------------------------- gold

// Watches, in its per-frame hook (after the physics step), whether the gold is still there.
class GoldWatcher : public tl::ComponentOf<GoldWatcher> {
  public:
    tl::Ref<tl::Object> gold;
    // Latched: once set it stays true, so the test can read it after the frames have run.
    bool seenAliveAfterContact = false;
    int coinsAtStart = 0;

  protected:
    void onFrame() override {
        auto* wallet = Quarnel::CoinManager::Instance();
        // Both conditions hold if the coin is counted but the removal is put off to a later point
        // of the frame. That is the case the test rules out.
        if (wallet->Coins() > coinsAtStart && gold.alive()) seenAliveAfterContact = true;
    }
};

TEST_F(PlayerScene, GoldAddsOneCoinAndIsRemovedInTheSameContact) {
    start();
    // The checks use the difference, so the amount in the wallet at the start does not matter.
    const int coinsBefore = wallet->Coins();
    const Vec3 at = playerObject->position() + Vec3(0, 0.3f, 0);
    tl::Object& gold = w.create("Gold");
    gold.setTag("Gold");
    gold.setPosition(at);
    gold.add<tl::SphereCollider>(0.3f).isTrigger = true;
    auto& watcher = w.create("Watcher").add<GoldWatcher>();
    // A reference that can be asked whether the gold still exists, because the object is expected
    // to be gone by then.
    watcher.gold = tl::Ref<tl::Object>(gold);
    watcher.coinsAtStart = coinsBefore;
    physicsFrame();  // in Prepare: contacts do not look at the state

    EXPECT_EQ(wallet->Coins(), coinsBefore + 1);
    EXPECT_FALSE(watcher.gold.alive());
    EXPECT_FALSE(watcher.seenAliveAfterContact);
    EXPECT_EQ(sound->coin.simultaneousPlayCount, 1);

    tl::ParticleEffect* burst = player->particleTemp.get();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_TRUE(tl::test::near(burst->object().position(), at));
    EXPECT_LT(degreesBetween(burst->object().rotation(), tl::quatFromEuler({-90, 0, 0})), 1e-3f);
    w.runSeconds(0.4);
    EXPECT_TRUE(player->particleTemp.alive());
    // The two waits bracket the burst's lifetime: still there after 0.4 s, gone after 0.6 s.
    w.runSeconds(0.2);
    EXPECT_FALSE(player->particleTemp.alive()) << "gone after timeToDestroyParticle";
    // Read again at the end to show that the pickup was not counted a second time in the frames
    // since.
    EXPECT_EQ(wallet->Coins(), coinsBefore + 1);
}

}  // namespace
