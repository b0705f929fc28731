// GameManager: run states, the trunk line (layout, sweep, revive rebuild) and what is placed
// on new segments, in small runner scenes built here.
#include "runner/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/character.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "runner/hash.h"
#include "runner/player_controller.h"
#include "services/sound_manager.h"
#include "tests/support/vec_near.h"

namespace {

using tl::Vec3;
using tl::test::near;

// With the first segment here, the first obstacle step lands on x = 20.
constexpr float kFirstX = 1;
// y and z differ from zero so that the revive test can tell that only x is moved.
const Vec3 kCameraStart{kFirstX + 5, 2, -12};

bool sameRotation(const tl::Quat& a, const tl::Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The bound
    // lets through a difference of about 1.6 degrees.
    return std::abs(glm::dot(a, b)) > 0.9999f;
}

// The Run flag alone switches between the two states, so the current state's name tells whether a
// change of the flag has reached the animator.
std::shared_ptr<tl::AnimatorController> animalController() {
    auto controller = std::make_shared<tl::AnimatorController>("animal");
    controller->addBool("Run");
    controller->addState("Idle", 1);
    controller->addState("Run", 1);
    controller->addTransition("Idle", "Run", {tl::AnimatorCondition::isTrue("Run")});
    controller->addTransition("Run", "Idle", {tl::AnimatorCondition::isFalse("Run")});
    return controller;
}

// A hurdle kind with four different options, each with its own rotation.
Hurdles hurdleKind(tl::World& world, float frequency) {
    Hurdles h;
    h.frequency = frequency;
    // Tagged "Branch" like a real branch, so a placed hurdle also counts as the manager's current
    // branch object.
    h.hurdleObject = world.makeTemplate("Hurdle", [](tl::Object& root) { root.setTag("Branch"); });
    // The four positions must differ from one another: a kind that repeats one is dropped, as the
    // broken kind further down shows. At 0.6 from the segment they also can't be taken for a
    // branch, which sits at 0.5.
    h.left = {{0, 0, 0.6f}, {0, 0, 0}};
    h.right = {{0, 0, -0.6f}, {180, 0, 0}};
    h.upward = {{0, 0.6f, 0}, {270, 0, 0}};
    h.downward = {{0, -0.6f, 0}, {90, 0, 0}};
    return h;
}

// The runner scene "Main": a trunk holder with its manager, the first segment at kFirstX, a
// carrier with the player (its own hooks off, so a test drives its flags), a main camera
// beside the line and, on request, the sound service.
struct SceneOptions {
    tl::WorldOptions world;
    bool withSound = false;
    // Runs at the end of each build, after the defaults are set and before any frame, so it can
    // override them. It runs again when the scene is reloaded, so what it captures must live as
    // long as the scene.
    std::function<void(GameManager&, tl::World&)> configure;
};

SceneOptions withSound() {
    SceneOptions o;
    o.withSound = true;
    return o;
}

class LineScene {
  public:
    using Options = SceneOptions;

    explicit LineScene(Options options = {})
        : w(options.world), withSound_(options.withSound), configure_(options.configure) {
        // The builder stays registered, so RestartGame's reload goes through build() again and
        // makes a new manager, carrier and player. It captures this, so a LineScene must not be
        // copied or moved.
        w.scenes().add("Main", [this](tl::World& world) { build(world); });
        w.loadSceneNow("Main");
    }

    tl::World w;

    // Looked up on each call, so after a reload these accessors lead to the new scene's objects. A
    // reference kept from before the reload does not.
    GameManager& manager() { return *GameManager::Instance(); }
    // Needs the manager's reference to be set; the test without a player must not call this, nor
    // run() or animator(), which go through it.
    PlayerController& player() { return *manager().playerController; }
    tl::Object& carrier() { return *manager().parentPlayer; }
    tl::Object& holder() { return manager().object(); }
    tl::Object& camera() { return w.graphics().mainCamera()->object(); }
    // The animator sits on the player object itself, which the search in children covers as well.
    tl::Animator& animator() { return *player().object().getInChildren<tl::Animator>(); }
    // Only for scenes built with withSound(); otherwise there is no instance to dereference.
    Quarnel::SoundManager& sound() { return *Quarnel::SoundManager::Instance(); }

    // The player as it is while the animal runs.
    void run() {
        player().isPlayerRunning = true;
        player().touchDisable = false;
    }
    // Frames until `done` holds; false if it did not within `limit` frames.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is checked before each frame, so one that already holds costs no frame,
        // and once more after the last. The default of 600 frames is ten seconds.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            w.frame();
        }
        return done();
    }
    tl::Object* segment(std::size_t index) {
        auto& list = manager().listTrunk;
        // Null has two meanings here: the index is past the end, or the entry is still in the list
        // but its segment has been destroyed.
        return index < list.size() ? list[index].get() : nullptr;
    }

  private:
    void build(tl::World& world) {
        // The tag is what findAllWithTag counts in the tests below, and it has to be the same on
        // the first segment and on the clones.
        tl::Object& trunk =
            world.makeTemplate("Trunk", [](tl::Object& root) { root.setTag("Trunk"); });
        tl::Object& branch =
            world.makeTemplate("Branch", [](tl::Object& root) { root.setTag("Branch"); });
        tl::Object& coin =
            world.makeTemplate("Coin", [](tl::Object& root) { root.setTag("Gold"); });

        tl::Object& holder = world.create("Trunk Line");
        holder.setTag("TrunkManager");
        GameManager& manager = holder.add<GameManager>();
        tl::Object& first = world.create("First Trunk", &holder);
        first.setTag("Trunk");
        // The layout goes on from here in steps of one unit, so each expected x in these tests is
        // derived from kFirstX.
        first.setPosition({kFirstX, 0, 0});
        manager.firstTrunk = first;
        manager.trunkTemplate = trunk;
        manager.branchTemplate = branch;
        manager.coin = coin;

        tl::Object& carrier = world.create("Carrier");
        carrier.setPosition({kFirstX, 0.5f, 0});
        tl::Object& playerObject = world.create("Player", &carrier);
        PlayerController& player = playerObject.add<PlayerController>();
        // With its hooks off nothing here but the manager and the test itself writes
        // isPlayerRunning and touchDisable.
        player.setEnabled(false);
        playerObject.add<tl::Animator>(animalController());
        playerObject.add<Character>().characterAnimal = CharacterAnimal::Bear;
        manager.playerController = player;
        manager.parentPlayer = carrier;

        tl::Object& cameraObject = world.create("Main Camera");
        cameraObject.setPosition(kCameraStart);
        cameraObject.add<tl::Camera>().setMain(true);

        if (withSound_) {
            tl::Object& service = world.create("Sound Service");
            service.add<tl::AudioPlayer>();
            auto& sound = service.add<Quarnel::SoundManager>();
            sound.gameOver.clip = tl::AudioClip::makeSilent("game over", 1);
            Quarnel::SoundManager::AnimalSounds bear;
            // The same animal as the player's Character, so the death sound that plays is the one
            // the tests read from animalSounds.front().
            bear.characterAnimal = CharacterAnimal::Bear;
            bear.deathSound.clip = tl::AudioClip::makeSilent("bear death", 1);
            sound.animalSounds.push_back(bear);
        }
        if (configure_) configure_(manager, world);
    }

    bool withSound_;
    std::function<void(GameManager&, tl::World&)> configure_;
};

// Every GameStateChanged raised while it lives, as "new<-old".
class StateLog {
  public:
    StateLog() {
        // The event belongs to the class, not to one manager, so a log needs no manager to
        // subscribe and goes on hearing changes after a reload.
        token_ = GameManager::GameStateChanged().add([this](GameState now, GameState before) {
            changes.push_back(std::string(gameStateName(now)) + "<-" + gameStateName(before));
        });
    }
    // The handler captures this and the event outlives the log, so without the removal the next
    // change would be written into a destroyed object.
    ~StateLog() { GameManager::GameStateChanged().remove(token_); }
    std::vector<std::string> changes;

  private:
    tl::EventToken token_;
};

int linesContaining(tl::World& world, const std::string& text) {
    const auto& lines = world.log().recent();
    return int(std::count_if(lines.begin(), lines.end(), [&](const tl::LogLine& l) {
        return l.message.find(text) != std::string::npos;
    }));
}

// ============================================================== run states

TEST(GameManagerStates, FirstFrameIsSilentAndStartGameRaisesPlayingFromPrepare) {
    LineScene scene;
    // Attached before the first frame, so a change raised while the manager starts up would be
    // caught.
    StateLog log;
    scene.w.frame();
    EXPECT_TRUE(log.changes.empty());
    EXPECT_EQ(scene.manager().getGameState(), GameState::Prepare);

    scene.manager().StartGame();
    EXPECT_EQ(log.changes, std::vector<std::string>{"Playing<-Prepare"});
}

TEST(GameManagerStates, PauseAndResumeRaiseBothChangesAndRewritingAStateRaisesNothing) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    StateLog log;
    scene.manager().setGameState(GameState::Paused);
    // Of these four writes two change nothing: Paused over Paused, and StartGame while already
    // Playing. Only real changes may show up in the log.
    scene.manager().setGameState(GameState::Paused);
    scene.manager().setGameState(GameState::Playing);
    scene.manager().StartGame();
    EXPECT_EQ(log.changes, (std::vector<std::string>{"Paused<-Playing", "Playing<-Paused"}));
}

TEST(GameManagerStates, ListenerWritingTheStateRaisesTheNestedChangeInsideTheOuterWrite) {
    LineScene scene;
    scene.w.frame();
    tl::EventToken token = GameManager::GameStateChanged().add([&](GameState now, GameState) {
        // StartGame raises Playing, and this listener writes Paused before the raise has reached
        // the log. The log therefore hears Paused<-Playing first and the outer Playing<-Prepare
        // after it, although the state already stands at Paused.
        if (now == GameState::Playing) scene.manager().setGameState(GameState::Paused);
    });
    StateLog log;  // subscribed after the writer, so it hears the nested change first
    scene.manager().StartGame();
    // The listener refers to this test's scene and would be left hanging in the class-wide event.
    GameManager::GameStateChanged().remove(token);
    EXPECT_EQ(log.changes, (std::vector<std::string>{"Paused<-Playing", "Playing<-Prepare"}));
    EXPECT_EQ(scene.manager().getGameState(), GameState::Paused);
}

TEST(GameManagerStates, DeathRaisesPreGameOverBeforeTheDeathSoundAndBeforeRunningIsCleared) {
    LineScene scene(withSound());
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    auto& deathSound = scene.sound().animalSounds.front().deathSound;

    bool runningAtEvent = false;
    // -1 tells a listener that was never called from one that found no sound started, which reads
    // 0.
    int soundsAtEvent = -1;
    StateLog log;
    tl::EventToken token = GameManager::GameStateChanged().add([&](GameState, GameState) {
        // Sampled inside the event, because once raise() returns the flag is cleared and the sound
        // has started, and the order can't be seen any more.
        runningAtEvent = scene.player().isPlayerRunning;
        soundsAtEvent = deathSound.simultaneousPlayCount;
    });
    PlayerController::PlayerDie().raise();
    GameManager::GameStateChanged().remove(token);

    EXPECT_EQ(log.changes, std::vector<std::string>{"PreGameOver<-Playing"});
    EXPECT_TRUE(runningAtEvent);
    EXPECT_EQ(soundsAtEvent, 0);
    EXPECT_EQ(deathSound.simultaneousPlayCount, 1);
    EXPECT_FALSE(scene.player().isPlayerRunning);
}

TEST(GameManagerStates, DeathWithoutSoundServiceLogsNothing) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    // Drops what the start of the scene may have logged, so the check at the end sees only the
    // lines written by the death.
    scene.w.log().clearRecent();
    PlayerController::PlayerDie().raise();
    EXPECT_EQ(scene.manager().getGameState(), GameState::PreGameOver);
    EXPECT_FALSE(scene.player().isPlayerRunning);
    EXPECT_TRUE(scene.w.log().recent().empty());
}

TEST(GameManagerStates, ReviveRaisesReviveThenRevivedCallBackRaisesPlaying) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    PlayerController::PlayerDie().raise();
    // Put by hand into the state a revive has to undo: touch off and the sweep stopped. Otherwise
    // the checks on RevivedCallBack would hold without it doing anything.
    scene.player().touchDisable = true;
    scene.manager().stopMoveTrunk = true;

    StateLog log;
    scene.manager().ReviveGame();
    EXPECT_EQ(log.changes, std::vector<std::string>{"Revive<-PreGameOver"});
    scene.manager().RevivedCallBack();
    EXPECT_EQ(log.changes, (std::vector<std::string>{"Revive<-PreGameOver", "Playing<-Revive"}));
    EXPECT_TRUE(scene.player().isPlayerRunning);
    EXPECT_FALSE(scene.player().touchDisable);
    EXPECT_FALSE(scene.manager().stopMoveTrunk);
    EXPECT_TRUE(scene.animator().getBool(Hash::Run));
}

TEST(GameManagerStates, GameOverCountsEveryCallRaisesOnceAndTheCountSurvivesTheReload) {
    LineScene scene(withSound());
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    PlayerController::PlayerDie().raise();
    // The count is shared by the whole process and other tests add to it, so the checks compare
    // with this value instead of a fixed number.
    const int before = GameManager::GameCount();
    auto& gameOverSound = scene.sound().gameOver;

    StateLog log;
    scene.manager().GameOver();
    EXPECT_EQ(log.changes, std::vector<std::string>{"GameOver<-PreGameOver"});
    EXPECT_EQ(GameManager::GameCount(), before + 1);
    EXPECT_EQ(gameOverSound.simultaneousPlayCount, 1);

    scene.manager().closeReviveDialog();  // ends the game again: counts and plays, no event
    EXPECT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(GameManager::GameCount(), before + 2);
    EXPECT_EQ(gameOverSound.simultaneousPlayCount, 2);

    // The reference notices when its manager is destroyed, which proves that the scene was really
    // rebuilt before the count is read again.
    const tl::Ref<GameManager> old(scene.manager());
    scene.manager().RestartGame(0.2f);
    scene.w.runSeconds(0.3);
    ASSERT_FALSE(old.alive());
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::GameCount(), before + 2);
    EXPECT_EQ(scene.manager().getGameState(), GameState::Prepare);
}

TEST(GameManagerStates, RestartWaitsForGameTimeAndTheNewSceneListensAgain) {
    LineScene scene;
    scene.w.frame();
    const int loads = scene.w.sceneLoadCount();
    const tl::Ref<GameManager> old(scene.manager());

    // The delay runs in game time. With the scale at 0, sixty frames pass while the clock stands
    // still, and the reload must not come.
    scene.w.clock().setTimeScale(0);
    scene.manager().RestartGame(0.2f);
    scene.w.runFrames(60);
    EXPECT_EQ(scene.w.sceneLoadCount(), loads) << "no game time passed while the scale was 0";

    scene.w.clock().setTimeScale(1);
    // These two runs bracket the 0.2 s delay: the reload must still be pending after 11 frames and
    // be done after 13.
    scene.w.runFrames(11);  // 0.183 s
    EXPECT_EQ(scene.w.sceneLoadCount(), loads);
    scene.w.runFrames(2);  // 0.217 s
    EXPECT_EQ(scene.w.sceneLoadCount(), loads + 1);
    EXPECT_EQ(scene.w.activeSceneName(), "Main");
    EXPECT_FALSE(old.alive());

    // Only the new manager hears the next death.
    EXPECT_EQ(PlayerController::PlayerDie().size(), 1u);
    scene.w.frame();
    scene.manager().StartGame();
    PlayerController::PlayerDie().raise();
    EXPECT_EQ(scene.manager().getGameState(), GameState::PreGameOver);
}

TEST(GameManagerStates, NewestManagerRemovesThePreviousManagersObjectAtOnce) {
    LineScene scene;
    scene.w.frame();
    const tl::Ref<tl::Object> oldHolder(scene.holder());
    // A segment is a child of the holder, so this shows whether the line goes away together with
    // its manager.
    const tl::Ref<tl::Object> oldFirstTrunk(scene.segment(0));

    // No frame is run after this, so the old holder has to be gone as soon as the new component is
    // added. A delayed removal would leave two managers listening for the same death.
    GameManager& newer = scene.w.create("Second Line").add<GameManager>();
    EXPECT_FALSE(oldHolder.alive());
    EXPECT_FALSE(oldFirstTrunk.alive()) << "the segments went with their holder";
    EXPECT_EQ(GameManager::Instance(), &newer);
    // One listener left: the old manager has unsubscribed as it went.
    EXPECT_EQ(PlayerController::PlayerDie().size(), 1u);
}

TEST(GameManagerStates, MissingPlayerIsReportedOnceAndNothingMoves) {
    SceneOptions options;
    options.world = tl::WorldOptions::quiet();
    // Clears the reference after build() has set it, before the manager's first frame.
    options.configure = [](GameManager& m, tl::World&) { m.playerController = {}; };
    LineScene scene(options);
    scene.w.runFrames(30);
    PlayerController::PlayerDie().raise();
    scene.manager().RevivedCallBack();
    scene.w.runFrames(30);
    // Sixty frames, a death and a revive all run without the player, yet the message appears a
    // single time. The first layout is still laid, and nothing is placed after it.
    EXPECT_EQ(linesContaining(scene.w, "Player Controller Missing!!!"), 1);
    EXPECT_EQ(scene.manager().listTrunk.size(), 16u);
    EXPECT_EQ(scene.manager().count, 0);
}

// ============================================================== conveyor

TEST(GameManagerConveyor, FirstFrameLaysSixteenSegmentsOneUnitApart) {
    LineScene scene;
    scene.w.frame();
    GameManager& m = scene.manager();
    ASSERT_EQ(m.listTrunk.size(), 16u);
    // The scene's own first segment becomes entry 0, and the other fifteen are clones added after
    // it.
    EXPECT_EQ(m.listTrunk[0].get(), m.firstTrunk.get());
    for (std::size_t i = 0; i < 16; ++i) {
        tl::Object* s = scene.segment(i);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(near(s->position(), {kFirstX + float(i), 0, 0})) << i;
        EXPECT_EQ(s->parent(), &scene.holder()) << i;
        EXPECT_EQ(s->childCount(), 0u) << "the first layout carries nothing";
        if (i > 0) {
            EXPECT_EQ(s->name(), "Trunk(Clone)");
        }
    }
    EXPECT_EQ(m.currentTrunk.get(), scene.segment(15));
    // position holds the place of the next segment, not of the last one: segments stand at x = 1
    // to 16, so it reads 17.
    EXPECT_TRUE(near(m.position, {kFirstX + 16, 0, 0}));
}

TEST(GameManagerConveyor, SegmentIsSweptOnlyWhenTheCarrierIsMoreThanOneUnitPast) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    scene.player().touchDisable = true;  // no new segments in the way
    // Exactly one unit past is not enough: the comparison is strict. The half second gives the
    // sweep several 0.1 s steps in which it could go wrong.
    scene.carrier().setPosition({kFirstX + 1, 0.5f, 0});
    scene.w.runSeconds(0.5);
    EXPECT_EQ(scene.manager().currentMovingTrunkIndex, 0);
    ASSERT_NE(scene.segment(0), nullptr);
    EXPECT_TRUE(near(scene.segment(0)->position(), {kFirstX, 0, 0}));

    scene.carrier().setPosition({kFirstX + 1.01f, 0.5f, 0});
    // Seven frames are 0.117 s, just over the 0.1 s between two sweep steps, so the sweep has had
    // its chance but not a second one.
    scene.w.runFrames(7);  // one sweep interval
    EXPECT_EQ(scene.manager().currentMovingTrunkIndex, 1);
    // Longer than the slide of 0.1 s. The entry stays in the list but is now null, while segment
    // 1, only 0.01 units behind the carrier, must stand.
    scene.w.runSeconds(0.2);
    EXPECT_EQ(scene.segment(0), nullptr) << "slid away and destroyed";
    EXPECT_NE(scene.segment(1), nullptr) << "its neighbour is still under the carrier";
}

TEST(GameManagerConveyor, SweptSegmentSlidesForTrunkExistTimeThenVanishes) {
    struct Case {
        float existTime;
        float slide;  // trunkMovingSpeed x existTime
    };
    // At 20 units per second a slide of 0.1 s covers 2 units and one of 0.05 s covers 1.
    for (const Case c : {Case{0.1f, 2.0f}, Case{0.05f, 1.0f}}) {
        LineScene scene;
        scene.w.frame();
        scene.manager().trunkExistTime = c.existTime;
        scene.manager().StartGame();
        scene.run();
        scene.player().touchDisable = true;
        scene.carrier().setPosition({kFirstX + 1.5f, 0.5f, 0});
        const tl::Ref<tl::Object> first(scene.segment(0));
        float lastX = kFirstX;
        int frames = 0;
        while (first.alive() && frames < 120) {
            // Read before each frame, because after the last one the segment no longer exists. The
            // value can thus miss one frame of the slide, 20 / 60 = 0.333 units, which the
            // tolerance of 0.34 allows for.
            lastX = first->position().x;
            scene.w.frame();
            ++frames;
        }
        ASSERT_FALSE(first.alive()) << c.existTime;
        // Within one frame's slide (20 units/s over 1/60 s).
        EXPECT_NEAR(kFirstX - lastX, c.slide, 0.34f) << c.existTime;
    }
}

TEST(GameManagerConveyor, StopMoveTrunkDestroysEverySlidingSegmentOnItsNextFrame) {
    LineScene scene;
    scene.w.frame();
    // Long enough that no slide ends by itself, so if the segments vanish, stopMoveTrunk was the
    // cause.
    scene.manager().trunkExistTime = 100;
    scene.manager().StartGame();
    scene.run();
    scene.player().touchDisable = true;
    // Segments 0 and 1 are now 2.5 and 1.5 units behind and get swept; segment 2 is 0.5 behind and
    // stays. That is why the index stops at 2.
    scene.carrier().setPosition({kFirstX + 2.5f, 0.5f, 0});
    const tl::Ref<tl::Object> first(scene.segment(0));
    const tl::Ref<tl::Object> second(scene.segment(1));
    ASSERT_TRUE(scene.runUntil([&] { return scene.manager().currentMovingTrunkIndex == 2; }));
    // A few frames for the second segment to move visibly before the stop, so that it is known to
    // be in the middle of its slide.
    scene.w.runFrames(3);
    ASSERT_TRUE(first.alive() && second.alive());
    EXPECT_LT(second->position().x, kFirstX + 1) << "sliding";

    scene.manager().stopMoveTrunk = true;
    scene.w.frame();
    EXPECT_FALSE(first.alive());
    EXPECT_FALSE(second.alive());
    EXPECT_NE(scene.segment(2), nullptr) << "segments not swept stay";
}

TEST(GameManagerConveyor, DeathStopsTheSweepUntilThePlayerRunsAgainThenSkipsToTheFront) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    scene.player().touchDisable = true;
    scene.carrier().setPosition({kFirstX + 1.5f, 0.5f, 0});
    ASSERT_TRUE(scene.runUntil([&] { return scene.manager().currentMovingTrunkIndex == 1; }));
    const tl::Ref<tl::Object> sliding(scene.segment(0));
    ASSERT_TRUE(sliding.alive());

    scene.manager().trunkExistTime = 100;  // keep the next ones sliding
    PlayerController::PlayerDie().raise();
    // Beyond the last of the sixteen segments, so the sweep would have work on every step if the
    // death did not hold it.
    scene.carrier().setPosition({kFirstX + 30, 0.5f, 0});
    scene.w.runSeconds(1.0);
    EXPECT_EQ(scene.manager().currentMovingTrunkIndex, 1) << "nothing swept while dead";
    EXPECT_FALSE(scene.manager().stopMoveTrunk);
    EXPECT_FLOAT_EQ(scene.manager().waitTimeMoveAndDestroyTrunk, 0.1f);

    // The death animation is over: the player is set running again.
    scene.player().isPlayerRunning = true;
    // Counts checks, which is one per frame. The index goes from 1 to 15 in 14 steps: at 0.1 s
    // each that would be 84 frames or more, while at 0.02 s even two frames per step come to about
    // 28. The bound of 45 separates the two.
    int frames = 0;
    ASSERT_TRUE(scene.runUntil(
        [&] {
            ++frames;
            return scene.manager().stopMoveTrunk;
        },
        200));
    GameManager& m = scene.manager();
    EXPECT_EQ(m.currentMovingTrunkIndex, int(m.listTrunk.size()) - 1);
    EXPECT_FLOAT_EQ(m.waitTimeMoveAndDestroyTrunk, m.minWaitTime);
    // 14 steps at 0.02 s rather than 0.1 s each.
    EXPECT_LT(frames, 45);
    // Skipping moves the index only. The segments passed over must keep their places, because the
    // revive needs them standing.
    for (std::size_t i = 1; i < m.listTrunk.size(); ++i) {
        ASSERT_NE(scene.segment(i), nullptr) << "passed over, not swept: " << i;
        EXPECT_TRUE(near(scene.segment(i)->position(), {kFirstX + float(i), 0, 0})) << i;
    }
    scene.w.frame();
    EXPECT_FALSE(sliding.alive()) << "stopMoveTrunk ends the slides still running";
}

TEST(GameManagerConveyor, ReviveRebuildsEightSegmentsBehindThePointOfDeath) {
    LineScene scene;
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    // The carrier past four segments: they are swept while new ones go on at the front.
    scene.carrier().setPosition({kFirstX + 4.5f, 0.5f, 0});
    scene.animator().setBool(Hash::Run, true);
    ASSERT_TRUE(scene.runUntil([&] { return scene.manager().currentMovingTrunkIndex == 4; }));
    // Lets the four slides of 0.1 s end, so the first four entries are null before the death.
    scene.w.runSeconds(0.2);
    GameManager& m = scene.manager();
    ASSERT_GT(m.count, 0);
    // The front end of the line, taken before the death. Neither the death nor the revive may move
    // it, since new segments continue from here.
    const float frontX = m.listTrunk.back()->position().x;

    // Death on a branch, the death animation, then the dead stretch is passed over.
    PlayerController::PlayerDie().raise();
    scene.player().touchDisable = true;
    scene.player().isPlayerRunning = true;
    ASSERT_TRUE(scene.runUntil([&] { return m.stopMoveTrunk; }));

    // The four swept entries don't count: the revive drops them from the list and puts eight new
    // segments in their place.
    const std::size_t standing = m.listTrunk.size() - 4;
    StateLog log;
    m.ReviveGame();
    EXPECT_EQ(log.changes, std::vector<std::string>{"Revive<-PreGameOver"});

    // Segments 0 to 3 were swept, so the first one standing is entry 4, at x = 5.
    const float p0 = kFirstX + 4;
    ASSERT_EQ(m.listTrunk.size(), standing + 8);
    for (int i = 0; i < 8; ++i) {
        tl::Object* s = scene.segment(std::size_t(i));
        ASSERT_NE(s, nullptr);
        // Built from the front backwards, each put before the last, so the numbers run down along
        // the list: "New Trunk : 7" is entry 0 at x = -2 and "New Trunk : 0" is entry 7 at x = 5.
        EXPECT_EQ(s->name(), "New Trunk : " + std::to_string(7 - i));
        EXPECT_TRUE(near(s->position(), {p0 - 7 + float(i), 0, 0})) << i;
        EXPECT_EQ(scene.holder().child(std::size_t(i)), s) << "first children of the holder";
    }
    ASSERT_NE(scene.segment(8), nullptr);
    EXPECT_EQ(scene.segment(8)->name(), "Trunk(Clone)");
    EXPECT_TRUE(near(scene.segment(8)->position(), {p0, 0, 0}));
    EXPECT_EQ(m.currentMovingTrunkIndex, 0);
    // One unit behind the rearmost new segment: x = -3 when p0 is 5. The camera goes another 7
    // units back, to -10, and keeps its height and depth.
    EXPECT_TRUE(near(scene.carrier().position(), {p0 - 8, 0.5f, 0}));
    EXPECT_TRUE(near(scene.camera().position(), {p0 - 8 - 7, kCameraStart.y, kCameraStart.z}));
    EXPECT_TRUE(near(m.position, {frontX + 1, 0, 0}));
    EXPECT_FALSE(scene.animator().getBool(Hash::Run));
    // Revive is a state of its own: until RevivedCallBack nothing may be placed or swept, and the
    // animal must have come back to Idle.
    scene.w.runFrames(10);
    EXPECT_EQ(scene.animator().currentStateName(), "Idle");
    EXPECT_EQ(m.listTrunk.size(), standing + 8) << "nothing placed during the countdown";
    EXPECT_EQ(m.currentMovingTrunkIndex, 0) << "the carrier stands behind the new segments";

    m.RevivedCallBack();
    const std::size_t before = m.listTrunk.size();
    ASSERT_TRUE(scene.runUntil([&] { return m.listTrunk.size() > before; }));
    // The first segment after the revive joins on to the front end from before the death, without
    // a gap or an overlap.
    EXPECT_TRUE(near(m.listTrunk[before]->position(), {frontX + 1, 0, 0}));
    scene.w.frame();
    EXPECT_EQ(scene.animator().currentStateName(), "Run");
}

// An animal lost behind the camera has its playback stopped as it dies; revived, it must move.
TEST(GameManagerConveyor, ReviveSetsAStoppedAnimationGoingAgain) {
    LineScene scene;
    scene.w.frame();
    GameManager& m = scene.manager();
    m.StartGame();
    scene.run();
    scene.animator().setBool(Hash::Run, true);
    scene.w.runFrames(5);
    // As it is when the animal was lost behind the camera. Speed belongs to the animator and not
    // to a state, so changing the Run flag would not bring playback back.
    scene.animator().speed = 0;
    PlayerController::PlayerDie().raise();
    scene.player().touchDisable = true;
    scene.player().isPlayerRunning = true;
    ASSERT_TRUE(scene.runUntil([&] { return m.stopMoveTrunk; }));

    m.ReviveGame();
    EXPECT_FLOAT_EQ(scene.animator().speed, 1);
    m.RevivedCallBack();
    scene.w.runFrames(3);
    ASSERT_EQ(scene.animator().currentStateName(), "Run");
    // The state's name would read "Run" even with playback frozen, so the time within the
    // animation is compared as well.
    const float before = scene.animator().normalizedTime();
    scene.w.runFrames(6);
    EXPECT_GT(scene.animator().normalizedTime(), before) << "the run animation plays";
}

// The carrier at the runner's top pace (14 units per second of game time at a time scale of
// 1.5) outruns a sweep of one segment per step; the line, the list and the revive must keep up.
class TopSpeedLine : public ::testing::Test {
  protected:
    // At this pace the carrier passes 2.1 segments in each sweep step of 0.1 s, so the sweep has
    // to take several per step.
    static constexpr float kTopSpeed = 21;

    void SetUp() override {
        scene.w.frame();
        GameManager& m = scene.manager();
        // What the speed-ups have made of the line by then.
        m.maxNumberOfTrunk = 300;
        m.trunkExistTime = 0.05f;
        m.StartGame();
        scene.run();
        scene.animator().setBool(Hash::Run, true);
    }
    void runFor(double seconds) {
        // Measured on the game clock, which the sweep and the slides run on too.
        const double end = scene.w.clock().gameTime() + seconds;
        while (scene.w.clock().gameTime() < end) step();
    }
    // One frame with the carrier at top pace.
    void step() {
        tl::Vec3 at = scene.carrier().position();
        // Moved before the frame, using the step of the frame before it. With the fixed 1/60 s
        // step this is 0.35 units each time.
        at.x += kTopSpeed * scene.w.clock().deltaTime();
        scene.carrier().setPosition(at);
        scene.w.frame();
    }
    // Standing segments the carrier passed more than `by` units ago.
    int standingBehind(float by) {
        const float x = scene.carrier().position().x;
        int n = 0;
        // Swept entries can still be in the list as null references, and those are passed over.
        for (const auto& ref : scene.manager().listTrunk)
            if (ref && ref->position().x < x - by) ++n;
        return n;
    }

    LineScene scene;
};

TEST_F(TopSpeedLine, EverySegmentPassedIsSweptAndTheLineStaysAhead) {
    // Long enough to fill the line: about 60 segments are placed per second and 21 are passed, so
    // going from 16 to the limit of 300 takes some 7 s.
    runFor(20);
    // One sweep step (0.1 s) of travel plus the unit the sweep waits for, plus a slide.
    EXPECT_EQ(standingBehind(1 + kTopSpeed * 0.1f + 1), 0);
    GameManager& m = scene.manager();
    // With 300 one-unit segments and at most about 4 units of them behind the carrier, nearly the
    // whole line must lie ahead.
    const float lead = m.listTrunk.back()->position().x - scene.carrier().position().x;
    EXPECT_GT(lead, 250) << "the spawner's cap must go to segments ahead, not behind";
}

TEST_F(TopSpeedLine, TheListStaysAsLongAsTheLine) {
    runFor(60);  // about 1,260 segments placed
    const std::size_t standing = scene.w.findAllWithTag("Trunk").size();
    // Of the roughly 1,260 segments placed only about 300 stand, so a list that was not trimmed
    // would hold over 900 dead entries. A limited number of swept entries may stay, and 30 more
    // are allowed as slack.
    EXPECT_LE(scene.manager().listTrunk.size(), standing + GameManager::kSweptEntriesKept + 30);
    // What is kept still reads in line order.
    float lastX = -1e9f;
    for (const auto& ref : scene.manager().listTrunk) {
        if (!ref) continue;
        EXPECT_GT(ref->position().x, lastX);
        lastX = ref->position().x;
    }
}

TEST_F(TopSpeedLine, AReviveRebuildsAtThePointOfDeath) {
    runFor(20);
    GameManager& m = scene.manager();
    // Taken before the death, as the point the rebuilt stretch is measured against.
    const float deathX = scene.carrier().position().x;
    PlayerController::PlayerDie().raise();
    scene.player().touchDisable = true;
    scene.player().isPlayerRunning = true;  // the death animation is over
    // Close to 300 segments are passed over at 0.02 s each, at least 360 frames and up to twice
    // that, so the default limit of 600 might not be enough.
    ASSERT_TRUE(scene.runUntil([&] { return m.stopMoveTrunk; }, 2000));
    m.ReviveGame();
    // The frontmost rebuilt segment lies where the first standing one was: next to the animal.
    ASSERT_NE(scene.segment(7), nullptr);
    // Entry 7 is the last of the eight rebuilt segments. It may lie behind the point of death by
    // no more than the 4.1 units the sweep can lag: 1 it waits for, 2.1 of travel in one step and
    // 1 for a slide.
    const float p0 = scene.segment(7)->position().x;
    EXPECT_LE(p0, deathX);
    EXPECT_GE(p0, deathX - (1 + kTopSpeed * 0.1f + 1));
    EXPECT_NEAR(scene.carrier().position().x, p0 - 8, 1e-3f);
}

// The manager keeps the count of standing segments instead of searching for them every frame;
// it must read as the search would on every frame: while sweeping at top pace, through a
// death (whose sweep stops every slide at once), the revive's rebuild and the run after it.
TEST_F(TopSpeedLine, TheStandingCountIsWhatTheTagSearchFindsOnEveryFrame) {
    GameManager& m = scene.manager();
    int mismatches = 0;
    const auto check = [&] {
        const int found = int(scene.w.findAllWithTag("Trunk").size());
        // The counter goes up only on a mismatch, and after the third the message is left out, so
        // one lasting error does not flood the output with a line per frame.
        if (m.standingSegments() != found && ++mismatches <= 3)
            ADD_FAILURE() << "frame " << scene.w.clock().frameCount() << ": counted "
                          << m.standingSegments() << ", the search finds " << found;
    };
    const auto runChecking = [&](double seconds) {
        const double end = scene.w.clock().gameTime() + seconds;
        while (scene.w.clock().gameTime() < end) {
            step();
            check();
        }
    };
    check();
    runChecking(20);
    EXPECT_EQ(m.standingSegments(), m.maxNumberOfTrunk) << "the line is held at the limit";

    PlayerController::PlayerDie().raise();
    scene.player().touchDisable = true;
    scene.player().isPlayerRunning = true;  // the death animation is over
    ASSERT_TRUE(scene.runUntil(
        [&] {
            // The condition is called once per frame, so hanging the check on it covers each frame
            // of the skip after the death as well.
            check();
            return m.stopMoveTrunk;
        },
        2000));
    runChecking(1);
    m.ReviveGame();
    // Checked with no frame in between: the eight rebuilt segments have to be in the count by the
    // time ReviveGame returns.
    check();
    m.RevivedCallBack();
    scene.run();
    m.maxNumberOfTrunk = 340;  // a speed-up: the line grows to the new limit
    // Ten seconds are ample for the 40 extra segments, with about 39 more placed per second than
    // passed.
    runChecking(10);
    EXPECT_EQ(m.standingSegments(), 340);
    EXPECT_EQ(mismatches, 0);
}

// A segment gone by other means than the manager's sweep (here, destroyed by a test) leaves
// the count too high only until the next recount: the line is then topped up again.
TEST_F(TopSpeedLine, ASegmentDestroyedBehindTheManagersBackIsRecountedSoon) {
    GameManager& m = scene.manager();
    runFor(20);
    ASSERT_EQ(m.standingSegments(), m.maxNumberOfTrunk);
    std::vector<tl::Object*> trunks = scene.w.findAllWithTag("Trunk");
    ASSERT_GE(trunks.size(), 3u);
    // Goes past the manager, whose count is kept by its own placing and sweeping and so does not
    // hear of it.
    scene.w.destroyNow(*trunks.back());
    scene.w.destroyNow(*trunks[trunks.size() - 2]);
    EXPECT_EQ(m.standingSegments(), m.maxNumberOfTrunk) << "not seen at once";
    const int placedBefore = m.count;
    // A recount comes after a set number of placements, so the wait is counted in segments and not
    // in time. The limit of 600 s of game time keeps the loop from hanging should placing stop.
    while (m.count < placedBefore + GameManager::kRecountEverySegments + 1 &&
           scene.w.clock().gameTime() < 600)
        step();
    EXPECT_EQ(m.standingSegments(), int(scene.w.findAllWithTag("Trunk").size()));
}

// ============================================================== generation

// Scene values for the placement tests: frequencies, the segment limit and hurdle kinds.
struct Generation {
    // The order is coin, three, two, one, which the short lists below rely on: {1, 0, 0, 1} means
    // coins and single branches at full frequency and no pairs or triples. The default limit is
    // high enough not to be reached.
    Generation(float coin, float three, float two, float one,
               std::vector<float> hurdleFrequencies = {}, int maxTrunks = 100000)
        : coin(coin),
          three(three),
          two(two),
          one(one),
          hurdleFrequencies(std::move(hurdleFrequencies)),
          maxTrunks(maxTrunks) {}
    float coin, three, two, one;
    std::vector<float> hurdleFrequencies;
    int maxTrunks;
};

LineScene::Options generationScene(const Generation& g, std::uint64_t seed = 1) {
    LineScene::Options o;
    o.world.seed = seed;
    // The settings are captured by value, since callers pass a temporary and the function runs
    // later, when the scene is built.
    o.configure = [g](GameManager& m, tl::World& world) {
        m.coinFrequency = g.coin;
        m.threeBranchFrequency = g.three;
        m.twoBranchFrequency = g.two;
        m.oneBranchFrequency = g.one;
        m.maxNumberOfTrunk = g.maxTrunks;
        for (float f : g.hurdleFrequencies) m.hurdles.push_back(hurdleKind(world, f));
    };
    return o;
}

// Runs until the routine has placed `placed` segments; the carrier stays at the start.
void placeSegments(LineScene& scene, int placed) {
    scene.w.frame();
    scene.manager().StartGame();
    scene.run();
    // One segment is placed per frame, so a few frames beyond the number wanted are enough.
    // ASSERT_TRUE needs a function returning void, and on failure it ends only this function, not
    // the calling test.
    ASSERT_TRUE(scene.runUntil([&] { return scene.manager().count >= placed; }, placed + 10));
}

// The segment placed by the routine as its n-th (from 1).
tl::Object& placedSegment(LineScene& scene, int n) {
    // Entries 0 to 15 are the first layout, so the first placed segment is entry 16. This holds
    // only while the carrier stays at the start: once segments are swept, entries may be dropped
    // and the indices shift.
    return *scene.segment(std::size_t(15 + n));
}

struct Side {
    const char* name;
    // Where a branch sits, relative to its segment.
    Vec3 offset;
    Vec3 branchRotation;
    // Added on top of offset, not measured from the segment: a forward coin ends up at z = 0.5 + 1
    // = 1.5.
    Vec3 coinOffset;
    Vec3 coinRotation;
    // Appended directly to the clone's name, giving for example "Coin(Clone)up Pos".
    const char* coinSuffix;
};
// The row order is part of the data: replay() uses the drawn numbers 0 to 3 as indices into this
// table, so swapping two rows changes the placements it expects.
const std::array<Side, 4> kSides{{
    {"forward", {0, 0, 0.5f}, {0, 0, 0}, {0, 0, 1}, {180, 0, 0}, "Forward"},
    {"backward", {0, 0, -0.5f}, {180, 0, 0}, {0, 0, -1}, {0, 0, 0}, "Backward"},
    {"up", {0, 0.5f, 0}, {270, 0, 0}, {0, 1, 0}, {90, 0, 0}, "up Pos"},
    {"down", {0, -0.5f, 0}, {90, 0, 0}, {0, -1, 0}, {-90, 0, 0}, "down Pos"},
}};

TEST(GameManagerGeneration, ObstacleStepFallsOnEveryFourthPlacedSegmentFromXNineteenOn) {
    // With each frequency at 1 no obstacle step can come out empty, so a segment's child count
    // shows whether a step fell on it.
    LineScene scene(generationScene({1, 1, 1, 1}));
    placeSegments(scene, 12);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(scene.segment(i)->childCount(), 0u) << i;
    for (int n = 1; n <= 12; ++n) {
        tl::Object& s = placedSegment(scene, n);
        EXPECT_NEAR(s.position().x, kFirstX + 15 + float(n), 1e-4f);
        EXPECT_EQ(s.childCount() > 0, n % 4 == 0) << "segment " << n;
    }
    // The fourth placed segment: 1 + 15 + 4 = 20, the first obstacle.
    EXPECT_NEAR(placedSegment(scene, 4).position().x, 20, 1e-4f);
}

TEST(GameManagerGeneration, BranchesAndCoinsFollowTheSideTable) {
    // Only single branches and coins are possible, so a step holds at most one object. The steps
    // that draw a pair or a triple stay empty, which is about half of them.
    LineScene scene(generationScene({1, 0, 0, 1}, 7));
    const int steps = 100;
    placeSegments(scene, 4 * steps);
    std::map<std::string, int> branches, coins;
    for (int k = 1; k <= steps; ++k) {
        tl::Object& s = placedSegment(scene, 4 * k);
        ASSERT_LE(s.childCount(), 1u) << "one branch or one coin on step " << k;
        if (s.childCount() == 0) continue;
        tl::Object& thing = *s.child(0);
        const Vec3 offset = thing.position() - s.position();
        bool found = false;
        for (const Side& side : kSides) {
            // Branches carry the same name on all sides and are told apart by their offset. Coins
            // carry the side in their name, so there the offset can be checked against the side.
            if (thing.name() == "Branch(Clone)" && near(offset, side.offset, 1e-4f)) {
                EXPECT_TRUE(sameRotation(thing.rotation(), tl::quatFromEuler(side.branchRotation)))
                    << side.name;
                ++branches[side.name];
                found = true;
            } else if (thing.name() == std::string("Coin(Clone)") + side.coinSuffix) {
                EXPECT_TRUE(near(offset, side.offset + side.coinOffset, 1e-4f)) << side.name;
                EXPECT_TRUE(sameRotation(thing.rotation(), tl::quatFromEuler(side.coinRotation)))
                    << side.name;
                EXPECT_EQ(thing.tag(), "Gold");
                ++coins[side.name];
                found = true;
            }
        }
        EXPECT_TRUE(found) << thing.name() << " at step " << k;
    }
    // Some 25 branches and 25 coins are expected from 100 steps, enough for each side to come up.
    // The fixed seed gives the same result on each run.
    EXPECT_EQ(branches.size(), 4u) << "every side came up for branches";
    EXPECT_EQ(coins.size(), 4u) << "every side came up for coins";
}

TEST(GameManagerGeneration, WithAllFrequenciesOneEachOfTheFourOutcomesTakesAQuarter) {
    // Four equal outcomes over 400 steps give about 100 each, with a standard deviation near 9, so
    // the limits of 70 and 130 leave more than three of them on either side.
    LineScene scene(generationScene({1, 1, 1, 1}, 3));
    const int steps = 400;
    placeSegments(scene, 4 * steps);
    std::map<std::string, int> outcomes;
    for (int k = 1; k <= steps; ++k) {
        tl::Object& s = placedSegment(scene, 4 * k);
        int branchCount = 0, coinCount = 0;
        std::vector<Vec3> spots;
        for (std::size_t c = 0; c < s.childCount(); ++c) {
            const tl::Object& child = *s.child(c);
            (child.compareTag("Branch") ? branchCount : coinCount)++;
            // No two objects of a step may share a place; this would catch the same side being
            // chosen twice.
            for (const Vec3& p : spots) EXPECT_FALSE(near(p, child.position(), 1e-4f));
            spots.push_back(child.position());
        }
        // A coin comes alone: either one coin and no branch, or no coin at all.
        ASSERT_TRUE(coinCount == 0 || (coinCount == 1 && branchCount == 0)) << k;
        ++outcomes[coinCount ? "coin" : std::to_string(branchCount) + " branches"];
    }
    ASSERT_EQ(outcomes.size(), 4u);
    for (const auto& [outcome, n] : outcomes) {
        EXPECT_GT(n, 70) << outcome;
        EXPECT_LT(n, 130) << outcome;
    }
    EXPECT_EQ(outcomes.count("0 branches"), 0u);
}

// The placements the routine must make, replayed draw by draw with a generator of the same
// seed: what each obstacle step puts on its segment, in order.
struct Expected {
    std::string name;
    // A world position, so it already includes the segment's own place.
    Vec3 position;
    tl::Quat rotation;
};
struct Replay {
    std::vector<std::vector<Expected>> steps;
    // hurdleDrawn counts the steps on which a hurdle came up, hurdlePlaced those that also passed
    // the frequency check. notPlaced counts the empty steps of all kinds.
    int hurdleDrawn = 0, hurdlePlaced = 0, notPlaced = 0;
    std::map<std::string, int> outcomes;
};

Replay replay(std::uint64_t seed, int steps, const Generation& g, const Hurdles* kind) {
    // The world is seeded with the same number, so both generators give the same sequence as long
    // as the same draws are made in the same order. One draw more or fewer shifts everything after
    // it.
    tl::Random random(seed);
    Replay out;
    const int kinds = int(g.hurdleFrequencies.size());
    auto chooseThree = [&] {
        std::vector<int> chosen;
        while (chosen.size() < 3) {
            // Repeated numbers are thrown away but still use up a draw: 2, 2, 0, 3 takes four
            // draws and gives {2, 0, 3}. The upper bound 4 is not included.
            const int i = random.range(0, 4);
            if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
        }
        return chosen;
    };
    for (int k = 1; k <= steps; ++k) {
        // The layout ends at kFirstX + 15 and an obstacle step falls on each fourth segment after
        // it: step 1 is at x = 20, step 2 at 24.
        const Vec3 at{kFirstX + 15 + float(4 * k), 0, 0};
        std::vector<Expected> placed;
        auto branch = [&](int side) {
            placed.push_back({"Branch(Clone)", at + kSides[std::size_t(side)].offset,
                              tl::quatFromEuler(kSides[std::size_t(side)].branchRotation)});
        };
        // Drawn on every step before its kind is known, also when a hurdle comes up and the three
        // sides go unused.
        std::vector<int> chosen = chooseThree();
        // The hurdle kinds take the first numbers, then come three, two and one branches and the
        // coin. With one kind, 0 is the hurdle, 1 three, 2 two, 3 one and 4 the coin.
        const int r = random.range(0, kinds + 4);
        if (r < kinds) {
            ++out.hurdleDrawn;
            const std::array<const PositionAndRotation*, 4> options{&kind->left, &kind->right,
                                                                    &kind->upward, &kind->downward};
            const std::array<const char*, 4> words{"left", "right", "up", "down"};
            // A second set of three, for the hurdle's options. It is drawn before the frequency
            // check, so a hurdle that is not placed uses these draws too.
            const std::vector<int> options3 = chooseThree();
            if (random.range(0.0f, 1.0f) <= g.hurdleFrequencies[std::size_t(r)]) {
                const int o = options3[std::size_t(random.range(0, 3))];
                placed.push_back({std::string("Hurdle(Clone)") + words[std::size_t(o)],
                                  at + options[std::size_t(o)]->respectivePosition,
                                  tl::quatFromEuler(options[std::size_t(o)]->respectiveRotation)});
                ++out.hurdlePlaced;
                ++out.outcomes["hurdle"];
            }
        } else if (r == kinds) {
            if (random.range(0.0f, 1.0f) <= g.three) {
                for (int side : chosen) branch(side);
                ++out.outcomes["three"];
            }
        } else if (r == kinds + 1) {
            if (random.range(0.0f, 1.0f) <= g.two) {
                // Each pass places one of the remaining sides and removes it, with draws from 0 to
                // 2 and then 0 to 1. Stopping at one left over gives two branches on different
                // sides.
                while (chosen.size() > 1) {
                    const int i = random.range(0, int(chosen.size()));
                    branch(chosen[std::size_t(i)]);
                    chosen.erase(chosen.begin() + i);
                }
                ++out.outcomes["two"];
            }
        } else {
            const float f = random.range(0.0f, 1.0f);
            if (r == kinds + 2) {
                if (f <= g.one) {
                    // Drawn only when the branch is really placed, unlike the coin's index below.
                    branch(chosen[std::size_t(random.range(0, 3))]);
                    ++out.outcomes["one"];
                }
            } else {
                // Drawn before the frequency is looked at, so a coin that is not placed still uses
                // it. Moved inside the condition, it would put all later steps out of line with
                // the game.
                const int i = random.range(0, 3);
                if (f <= g.coin) {
                    const Side& side = kSides[std::size_t(chosen[std::size_t(i)])];
                    placed.push_back({std::string("Coin(Clone)") + side.coinSuffix,
                                      at + side.offset + side.coinOffset,
                                      tl::quatFromEuler(side.coinRotation)});
                    ++out.outcomes["coin"];
                }
            }
        }
        if (placed.empty()) ++out.notPlaced;
        out.steps.push_back(std::move(placed));
    }
    return out;
}

void expectPlacements(LineScene& scene, const Replay& expected) {
    for (std::size_t k = 0; k < expected.steps.size(); ++k) {
        tl::Object& s = placedSegment(scene, 4 * int(k + 1));
        const auto& want = expected.steps[k];
        // Stops here on a different count, since the loop below reads as many children as are
        // expected. The children are compared in the order they were placed.
        ASSERT_EQ(s.childCount(), want.size()) << "step " << k + 1;
        for (std::size_t c = 0; c < want.size(); ++c) {
            const tl::Object& got = *s.child(c);
            EXPECT_EQ(got.name(), want[c].name) << "step " << k + 1;
            EXPECT_TRUE(near(got.position(), want[c].position, 1e-4f)) << "step " << k + 1;
            EXPECT_TRUE(sameRotation(got.rotation(), want[c].rotation)) << "step " << k + 1;
        }
    }
}

TEST(GameManagerGeneration, DrawsFollowTheDocumentedOrder) {
    // At one half, each kind of step both passes and fails its frequency check in a long run, so
    // both paths of the draw order are compared.
    const Generation g(0.5f, 0.5f, 0.5f, 0.5f, {0.5f});
    const std::uint64_t seed = 20240611;
    const int steps = 150;
    LineScene scene(generationScene(g, seed));
    placeSegments(scene, 4 * steps);
    // Built a second time only for its positions and rotations, which are the same as those of the
    // kind in the scene.
    const Hurdles kind = hurdleKind(scene.w, 0.5f);
    const Replay expected = replay(seed, steps, g, &kind);
    // Makes sure that the replay has reached each outcome; a kind that never came up would leave
    // its draws unchecked.
    for (const char* outcome : {"hurdle", "three", "two", "one", "coin"})
        EXPECT_GT(expected.outcomes.count(outcome), 0u) << outcome;
    EXPECT_GT(expected.notPlaced, 0);
    expectPlacements(scene, expected);
    // The last branch or hurdle placed, never a coin.
    tl::Object* lastBranch = nullptr;
    // Searched from the last step backwards and from the last child to the first. Hurdles are
    // tagged "Branch" and count; coins are tagged "Gold" and are passed over.
    for (int k = steps; k >= 1 && !lastBranch; --k) {
        tl::Object& s = placedSegment(scene, 4 * k);
        // c is unsigned and runs one above the index, so the loop ends at 0 instead of wrapping
        // round.
        for (std::size_t c = s.childCount(); c > 0 && !lastBranch; --c)
            if (s.child(c - 1)->compareTag("Branch")) lastBranch = s.child(c - 1);
    }
    EXPECT_EQ(scene.manager().currentBranchObject.get(), lastBranch);
}

TEST(GameManagerGeneration, HurdleIsPlacedAtItsFrequencyAndNamedAfterItsOption) {
    // One hurdle kind among five equal draws gives about 400 / 5 = 80 hurdle steps, and at a
    // frequency of 0.2 some 16 of them are placed.
    const Generation g(0, 0, 0, 0, {0.2f});
    const std::uint64_t seed = 99;
    const int steps = 400;
    LineScene scene(generationScene(g, seed));
    placeSegments(scene, 4 * steps);
    const Hurdles kind = hurdleKind(scene.w, 0.2f);
    const Replay expected = replay(seed, steps, g, &kind);
    expectPlacements(scene, expected);
    ASSERT_GT(expected.hurdleDrawn, 60);
    // The share is taken of the steps that drew a hurdle, not of all 400, since the frequency
    // applies only after the draw.
    const double share = double(expected.hurdlePlaced) / expected.hurdleDrawn;
    EXPECT_GT(share, 0.1);
    EXPECT_LT(share, 0.3);
    int seenWords = 0;
    for (const char* word : {"left", "right", "up", "down"}) {
        // A hurdle step places a single object and the other frequencies are 0, so the first entry
        // is enough. Empty steps have to be skipped before it is read.
        for (const auto& step : expected.steps)
            if (!step.empty() && step[0].name == std::string("Hurdle(Clone)") + word) {
                ++seenWords;
                break;
            }
    }
    EXPECT_EQ(seenWords, 4);
}

TEST(GameManagerGeneration, BrokenHurdleKindIsDroppedWithAnErrorAndTheRestStillPlace) {
    LineScene::Options o = generationScene({0, 0, 0, 0, {1}}, 5);
    o.world.logEcho = false;
    // A copy, because the next statement replaces o.configure and the new function still has to
    // call the old one.
    const auto base = o.configure;
    o.configure = [base](GameManager& m, tl::World& world) {
        base(m, world);
        Hurdles broken = hurdleKind(world, 1);
        // Right and upward now lie on left, so only two different places remain among the four
        // options, too few for the three different ones a hurdle step draws.
        broken.right.respectivePosition = broken.left.respectivePosition;
        broken.upward.respectivePosition = broken.left.respectivePosition;
        // Put in front, so it is number 0 in the message, and the good kind has to move up into
        // its place.
        m.hurdles.insert(m.hurdles.begin(), broken);
    };
    LineScene scene(o);
    scene.w.frame();
    EXPECT_EQ(scene.manager().hurdles.size(), 1u);
    EXPECT_EQ(linesContaining(scene.w, "Hurdle 0 dropped"), 1);

    scene.manager().StartGame();
    scene.run();
    ASSERT_TRUE(scene.runUntil([&] { return scene.manager().count >= 200; }, 220));
    int hurdles = 0;
    // 200 placed segments hold 50 obstacle steps. The remaining kind, at frequency 1, should come
    // up on about ten of them.
    for (int k = 1; k <= 50; ++k)
        for (std::size_t c = 0; c < placedSegment(scene, 4 * k).childCount(); ++c)
            hurdles += placedSegment(scene, 4 * k).child(c)->name().rfind("Hurdle(Clone)", 0) == 0;
    EXPECT_GT(hurdles, 0);
}

TEST(GameManagerGeneration, FirstPlacementWaitsOneFrameAfterTheLayout) {
    SceneOptions options;
    options.configure = [](GameManager& m, tl::World&) {
        // Set while the scene is built, so the player's flags allow placing from the very first
        // frame, without StartGame.
        m.playerController->isPlayerRunning = true;
        m.playerController->touchDisable = false;
    };
    LineScene scene(options);
    scene.w.frame();
    // The first frame is spent on the layout alone; the first segment follows on the second.
    EXPECT_EQ(scene.manager().count, 0);
    EXPECT_EQ(scene.manager().listTrunk.size(), 16u);
    scene.w.frame();
    EXPECT_EQ(scene.manager().count, 1);
    EXPECT_TRUE(near(scene.manager().listTrunk.back()->position(), {kFirstX + 16, 0, 0}));
}

TEST(GameManagerGeneration, PlacesOnlyWhileRunningWithTouchAndBelowTheLimit) {
    // The limit counts standing segments, the layout's sixteen included, so only four can be
    // added.
    LineScene scene(generationScene({0, 0, 0, 0, {}, 20}));
    scene.w.runFrames(30);
    EXPECT_EQ(scene.manager().count, 0) << "nothing before the run starts";

    scene.manager().StartGame();
    scene.run();
    // Running and touch are both on here, so it is the turning alone that holds the placing back.
    scene.player().isRotatingTrunk = true;
    scene.w.runFrames(30);
    EXPECT_EQ(scene.manager().count, 0) << "nothing while the line turns";

    scene.player().isRotatingTrunk = false;
    scene.w.runFrames(30);
    EXPECT_EQ(scene.manager().count, 4);
    EXPECT_EQ(scene.w.findAllWithTag("Trunk").size(), 20u);
    EXPECT_EQ(scene.manager().standingSegments(), 20);

    // Raising the limit by one lets in exactly one more segment, although five frames go by.
    scene.manager().maxNumberOfTrunk = 21;
    scene.w.runFrames(5);
    EXPECT_EQ(scene.manager().count, 5);
    EXPECT_TRUE(near(scene.manager().position, {kFirstX + 21, 0, 0}));

    // Raised well above the line, so that the limit can't be what stops the placing after the
    // death.
    scene.manager().maxNumberOfTrunk = 100;
    PlayerController::PlayerDie().raise();
    scene.player().isPlayerRunning = true;  // even running again, nothing while dead
    scene.w.runFrames(10);
    EXPECT_EQ(scene.manager().count, 5);
}

}  // namespace
