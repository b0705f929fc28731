// Animators: parameter ids, transitions (conditions, triggers, exit times), play, clip
// lengths, behaviours, speed, enabling, the pose hook and the frame time they follow.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_hash.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// Steps animators through frames of this length and checks which state they are in and how far its
// clip has played. Most tests share one small controller, built anew for each, and steer it by
// setting parameters, which the next frame's update turns into transitions, or by play(), which
// acts at once. Behaviours report the state changes and the pose hook runs after them. Normalised
// time counts clip lengths since the state began, so most expected values are frames * kFrame /
// length.
constexpr float kFrame = 1.0f / 60.0f;

// Warnings are still kept for recent(), only not printed; for tests that provoke them on purpose.
WorldOptions quiet() {
    WorldOptions o;
    o.logEcho = false;
    return o;
}

// Counts the warnings the world's log still holds, so a test with several steps compares running
// totals.
int warningCount(World& w) {
    int n = 0;
    for (const auto& line : w.log().recent())
        if (line.level == LogLevel::Warning) ++n;
    return n;
}

// Counts what it hears and writes its own count of machine entries into "Entries", so each
// animator's copy can be told apart. On entering the machine it picks a random idle.
struct RandomIdle : AnimatorBehaviourOf<RandomIdle> {
    // Each animator works with its own copy of this behaviour. The pointer is copied with it, so
    // all copies write to the test's one list, while entries is counted by each copy alone.
    std::vector<std::string>* events = nullptr;
    int entries = 0;
    void onStateMachineEnter(Animator& a) override {
        a.setInteger("Entries", ++entries);
        // Drawn from the world's generator, so a test can foretell it from the world's seed.
        a.setInteger("Idle", a.world().random().range(0, 3));
        if (events) events->push_back("machine");
    }
    void onStateEnter(Animator&, const std::string& state) override {
        if (events) events->push_back("enter " + state);
    }
    void onStateExit(Animator&, const std::string& state) override {
        if (events) events->push_back("exit " + state);
    }
};

// Idle (2 s, loops) <-> Run (0.5 s, loops) on "Running"; any state -> Jump (0.8 s, once) on the
// "Jump" trigger; Jump -> Run when its clip is done; Idle -> Fidget at the middle of a loop
// while "Bored".
std::shared_ptr<AnimatorController> runnerController(std::vector<std::string>* events = nullptr) {
    auto c = std::make_shared<AnimatorController>("runner");
    c->addBool("Running");
    c->addBool("Bored");
    c->addTrigger("Jump");
    // -1 lies outside what RandomIdle draws, so a value written by it can be told from the
    // default.
    c->addInt("Idle", -1);
    c->addInt("Entries");
    // Starts at 1 because 0 would send the animator to Left from any state.
    c->addInt("Lane", 1);
    c->addFloat("Speed", 0.5f);
    // The first state added. No default is set anywhere, and the animators start here.
    c->addState("Idle", 2.0f);
    c->addState("Run", 0.5f);
    c->addState("Jump", 0.8f, false);
    c->addState("Fidget", 1.0f, false);
    c->addState("Left", 1.0f);
    c->addTransition("Idle", "Run", {AnimatorCondition::isTrue("Running")});
    c->addTransition("Run", "Idle", {AnimatorCondition::isFalse("Running")});
    c->addAnyStateTransition("Jump", {AnimatorCondition::triggered("Jump")});
    // With no condition and only an exit time, this fires when the jump's clip has played through
    // once.
    c->addTransition("Jump", "Run").hasExitTime = true;
    AnimatorTransition& fidget =
        c->addTransition("Idle", "Fidget", {AnimatorCondition::isTrue("Bored")});
    // Both have to hold: "Bored" must be true and the loop must pass its middle.
    fidget.hasExitTime = true;
    fidget.exitTime = 0.5f;
    c->addTransition("Fidget", "Idle").hasExitTime = true;
    // Used by the test of number conditions: Lane at 0 leads here from any state, and only a Speed
    // above 2 leads out.
    c->addAnyStateTransition("Left", {AnimatorCondition::equals("Lane", 0)});
    c->addTransition("Left", "Run", {AnimatorCondition::greater("Speed", 2.0f)});
    // Set on the controller's prototype, from which each animator's copy takes it.
    c->addBehaviour<RandomIdle>().events = events;
    return c;
}

}  // namespace

TEST(AnimatorHash, IsFnv1aAndStableAndDistinct) {
    // Known results of 32-bit FNV-1a; 2166136261 is the value the hash starts from. Ids are
    // signed, so large hashes turn negative: 0xe40c292c becomes -468965076.
    EXPECT_EQ(animatorHash(""), int(2166136261u));
    EXPECT_EQ(animatorHash("a"), int(0xe40c292cu));
    EXPECT_EQ(animatorHash("foobar"), int(0xbf9cf968u));
    // The id follows from the characters alone, not from where the text is stored.
    EXPECT_EQ(animatorHash("Jump"), animatorHash(std::string("Ju") + "mp"));
    const char* names[] = {"Jump", "jump",     "Run",       "Running",    "Speed",
                           "Lane", "Idle",     "Die",       "isGrounded", "Slide",
                           "Turn", "TurnLeft", "TurnRight", "Hit"};
    std::set<int> ids;
    for (const char* n : names) ids.insert(animatorHash(n));
    // A set drops duplicates, so two names with one id would leave fewer ids than names.
    EXPECT_EQ(ids.size(), std::size(names));
}

TEST(Animator, NamesAndIdsReachTheSameParameters) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    // Parameters can be read before any frame has run.
    EXPECT_EQ(a.getInteger("Lane"), 1);  // defaults from the controller
    EXPECT_FLOAT_EQ(a.getFloat(animatorHash("Speed")), 0.5f);
    a.setBool(animatorHash("Running"), true);
    EXPECT_TRUE(a.getBool("Running"));
    a.setInteger("Lane", 2);
    EXPECT_EQ(a.getInteger(animatorHash("Lane")), 2);
    a.setFloat("Speed", 3.5f);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 3.5f);
    a.setTrigger(animatorHash("Jump"));
    // getBool also reads a trigger: true while it waits to fire.
    EXPECT_TRUE(a.getBool("Jump"));
    a.resetTrigger("Jump");
    EXPECT_FALSE(a.getBool("Jump"));
}

TEST(Animator, BadParameterUseWarnsOnceAndChangesNothing) {
    World w(quiet());
    Animator& a = w.create("a").add<Animator>(runnerController());
    a.setBool("Missing", true);
    a.setBool("Missing", true);
    // Two writes and this read of the same unknown name give one warning between them.
    EXPECT_FALSE(a.getBool("Missing"));
    EXPECT_EQ(warningCount(w), 1);
    // A parameter of another type is refused and not converted: Lane stays 1 instead of becoming
    // 4.
    a.setFloat("Lane", 4.0f);  // an int
    EXPECT_EQ(a.getInteger("Lane"), 1);
    a.setTrigger("Running");  // a bool
    EXPECT_FALSE(a.getBool("Running"));
    a.setFloat("Speed", NAN);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);
    // One for the missing name and one each for the wrong types and the NaN.
    EXPECT_EQ(warningCount(w), 4);

    Animator& bare = w.create("bare").add<Animator>();
    bare.setBool("Running", true);
    // Without a controller an animator has no state to play, and running it adds no warning beyond
    // the one from setBool.
    w.runFrames(3);
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_EQ(warningCount(w), 5);  // "no controller", once
}

TEST(Animator, BoolConditionsMoveBetweenStates) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    EXPECT_EQ(a.currentStateName(), "Idle");
    w.runFrames(5);
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setBool("Running", true);
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Run");
    // The frame that takes the transition adds no time to the new state, so Run plays from the
    // next frame on.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);  // a transition starts the new state
    w.runFrames(10);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.setBool("Running", false);
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST(Animator, IntAndFloatConditions) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    w.frame();
    a.setInteger("Lane", 0);
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Left");
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Left");  // no transition to itself from any state
    // Away from 0 first, or the transition from any state would pull the animator back to Left
    // once it got to Run.
    a.setInteger("Lane", 1);
    a.setFloat("Speed", 2.0f);  // not greater than 2
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Left");
    a.setFloat("Speed", 2.5f);
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST(Animator, TriggerFiresOnceAndIsConsumed) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    a.setBool("Running", true);
    w.runFrames(2);
    ASSERT_EQ(a.currentStateName(), "Run");
    a.setTrigger("Jump");
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Jump");
    // Firing uses the trigger up. Left set, it would start a second jump as soon as Run was
    // reached.
    EXPECT_FALSE(a.getBool("Jump"));
    w.runFrames(60);  // the jump clip ends: back to running, no second jump
    EXPECT_EQ(a.currentStateName(), "Run");

    // Set while it cannot fire (Jump does not go to itself), it waits for the next chance.
    a.setTrigger("Jump");
    w.frame();
    ASSERT_EQ(a.currentStateName(), "Jump");
    // Waits while Jump plays, because a transition from any state does not lead back into the
    // state it is in.
    a.setTrigger("Jump");
    w.runFrames(10);
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_TRUE(a.getBool("Jump"));
    // Taken back before the clip ends; otherwise the return to Run would be followed by another
    // jump.
    a.resetTrigger("Jump");
    w.runFrames(60);
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST(Animator, ExitTimeOfAClipThatPlaysOnce) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    w.frame();
    a.setTrigger("Jump");
    w.frame();
    ASSERT_EQ(a.currentStateName(), "Jump");
    // 0.8 s at 1/60 s frames: 48 frames.
    w.runFrames(46);
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_NEAR(a.normalizedTime(), 46 * kFrame / 0.8f, 1e-4f);
    // 49 frames, one more than the clip needs, so that rounding in the sum of frame times does not
    // matter.
    w.runFrames(3);
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST(Animator, ExitTimeBelowOneOnALoopWaitsForThatPointOfALoop) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    w.runFrames(72);  // 1.2 s of a 2 s loop: past the middle of the first loop
    ASSERT_NEAR(a.normalizedTime(), 0.6f, 1e-3f);
    a.setBool("Bored", true);
    // 167 frames of a 120-frame loop. The middle of the first loop had gone by before "Bored" was
    // set, so the transition has to wait for 1.5 and may not fire late.
    w.runFrames(95);  // normalised 1.39
    EXPECT_EQ(a.currentStateName(), "Idle");
    // 182 / 120 = 1.52, just past the middle of the second loop.
    w.runFrames(15);  // passes 1.5
    EXPECT_EQ(a.currentStateName(), "Fidget");
}

TEST(Animator, PlayJumpsToAStateByName) {
    World w(quiet());
    Animator& a = w.create("a").add<Animator>(runnerController());
    // Keeps Run from falling back to Idle in the frame below.
    a.setBool("Running", true);
    a.play("Run", 0.25f);  // before the first update: the animator starts there
    EXPECT_EQ(a.currentStateName(), "Run");
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Run");
    // The first update goes on from the 0.25 given to play instead of starting the default state.
    // One frame is 1/30 of this half-second clip, which makes 0.283.
    EXPECT_NEAR(a.normalizedTime(), 0.25f + kFrame / 0.5f, 1e-5f);

    a.play("Jump");
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);

    // An unknown state is refused whole: neither the state nor its time changes.
    a.play("Nowhere", 0.5f);
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_EQ(warningCount(w), 1);
}

TEST(Animator, ClipLengthsAndNormalisedTime) {
    World w(quiet());
    Animator& a = w.create("a").add<Animator>(runnerController());
    EXPECT_FLOAT_EQ(a.clipLength("Jump"), 0.8f);
    EXPECT_FLOAT_EQ(a.clipLength("Idle"), 2.0f);
    EXPECT_FLOAT_EQ(a.currentClipLength(), 2.0f);
    // An unknown state has length 0 and gives a warning, so a caller that divides by the length
    // must check it.
    EXPECT_FLOAT_EQ(a.clipLength("Nowhere"), 0.0f);
    EXPECT_EQ(warningCount(w), 1);
    a.setBool("Running", true);
    a.play("Run");
    EXPECT_FLOAT_EQ(a.currentClipLength(), 0.5f);
    w.runFrames(45);  // 0.75 s of a 0.5 s loop
    // Normalised time goes on past 1 on a loop: one and a half rounds, not 0.5.
    EXPECT_NEAR(a.normalizedTime(), 1.5f, 1e-4f);
}

TEST(Animator, StateSpeedAndAnimatorSpeedScalePlayback) {
    World w;
    auto c = std::make_shared<AnimatorController>();
    c->addState("Fast", 1.0f, true, 2.0f);
    Animator& a = w.create("a").add<Animator>(c);
    // The two speeds multiply: 2 * 0.5 = 1, so 60 frames play the 1 s clip exactly once.
    a.speed = 0.5f;
    w.runFrames(60);
    EXPECT_NEAR(a.normalizedTime(), 1.0f, 1e-4f);
}

TEST(Animator, SpeedZeroFreezesTimeAndExitTimes) {
    World w;
    Animator& a = w.create("a").add<Animator>(runnerController());
    a.setBool("Running", true);
    a.setTrigger("Jump");
    w.runFrames(10);
    ASSERT_EQ(a.currentStateName(), "Jump");
    const float t = a.normalizedTime();
    a.speed = 0;
    // 2 s, more than twice the jump's length: with time frozen, the exit time is never reached.
    w.runFrames(120);
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime(), t);
    a.speed = 1;
    w.runFrames(60);
    EXPECT_EQ(a.currentStateName(), "Run");
}

TEST(Animator, DisabledOrInactiveAnimatorDoesNotAdvance) {
    World w;
    Object& o = w.create("a");
    Animator& a = o.add<Animator>(runnerController());
    int poses = 0;
    // Runs once for each update of the animator, so the count shows whether it was updated at all.
    a.pose = [&](Animator&, Object&) { ++poses; };
    w.runFrames(6);
    EXPECT_EQ(poses, 6);
    EXPECT_EQ(w.animation().animatorCount(), 1u);
    const float t = a.normalizedTime();

    a.setEnabled(false);
    // A parameter set while disabled is kept: it takes the animator to Run in the first frame
    // after it is back.
    a.setBool("Running", true);
    w.runFrames(30);
    EXPECT_FLOAT_EQ(a.normalizedTime(), t);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(poses, 6);
    EXPECT_EQ(w.animation().animatorCount(), 0u);

    // The animator is enabled again, but its object is not active, and that alone is enough to
    // stop it.
    a.setEnabled(true);
    o.setActive(false);
    w.runFrames(30);
    EXPECT_FLOAT_EQ(a.normalizedTime(), t);
    EXPECT_EQ(poses, 6);

    o.setActive(true);
    w.frame();
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_EQ(poses, 7);
}

TEST(Animator, BehavioursHearTheMachineAndEveryStateChange) {
    World w;
    std::vector<std::string> events;
    Animator& a = w.create("a").add<Animator>(runnerController(&events));
    // A second generator with the world's seed, drawn from in step with the world's. This works
    // only while nothing else in the world draws random numbers.
    Random expected(w.random().seed());
    EXPECT_TRUE(events.empty());  // nothing before the first update
    w.frame();
    EXPECT_EQ(events, (std::vector<std::string>{"machine", "enter Idle"}));
    EXPECT_EQ(a.getInteger("Idle"), expected.range(0, 3));  // written on entering the machine

    events.clear();
    a.setBool("Running", true);
    w.frame();
    // play tells the behaviours at once, so both changes are in the list without another frame.
    a.play("Jump");
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit Idle", "enter Run", "exit Run", "enter Jump"}));

    // Playing the default state enters the machine again.
    events.clear();
    a.play("Idle");
    EXPECT_EQ(events, (std::vector<std::string>{"exit Jump", "machine", "enter Idle"}));
    EXPECT_EQ(a.getInteger("Entries"), 2);
    EXPECT_EQ(a.getInteger("Idle"), expected.range(0, 3));
}

TEST(Animator, EachAnimatorWorksWithItsOwnBehaviourCopies) {
    World w;
    auto c = runnerController();
    Animator& a = w.create("a").add<Animator>(c);
    Animator& b = w.create("b").add<Animator>(c);
    w.frame();
    // Playing the default state enters the machine even when the animator is already in it: one
    // entry from the first frame and two from these calls make 3, while the other animator stays
    // at 1.
    a.play("Idle");
    a.play("Idle");
    EXPECT_EQ(a.getInteger("Entries"), 3);
    EXPECT_EQ(b.getInteger("Entries"), 1);
    EXPECT_EQ(static_cast<const RandomIdle&>(*c->behaviours()[0]).entries, 0);  // the prototype
}

TEST(Animator, PoseHookAnimatesTheModelFromTheState) {
    World w;
    Object& runner = w.create("runner");
    Object& leg = w.create("leg", &runner);
    Animator& a = runner.add<Animator>(runnerController());
    std::vector<std::string> states;
    a.pose = [&](Animator& self, Object& o) {
        states.push_back(self.currentStateName());
        // 6.2831853 is a full turn in radians, so the leg swings once to 30 degrees each way in
        // every loop of the clip.
        const float swing = std::sin(self.normalizedTime() * 6.2831853f) * 30.0f;
        o.findChild("leg")->setLocalEulerAngles({swing, 0, 0});
    };
    a.setBool("Running", true);
    w.frame();  // the transition happens before the pose
    // Eight poses in all but only seven steps of time, since the frame with the transition leaves
    // Run at 0.
    w.runFrames(7);
    ASSERT_EQ(states.size(), 8u);
    EXPECT_EQ(states.front(), "Run");
    const float t = 7 * kFrame / 0.5f;
    EXPECT_NEAR(a.normalizedTime(), t, 1e-5f);
    const Quat expected = quatFromEuler({std::sin(t * 6.2831853f) * 30.0f, 0, 0});
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(std::fabs(glm::dot(leg.localRotation(), expected)), 1.0f, 1e-5f);
}

TEST(Animator, FollowsScaledGameTimeUnlessAskedForRealTime) {
    World w;
    Animator& scaled = w.create("scaled").add<Animator>(runnerController());
    Animator& real = w.create("real").add<Animator>(runnerController());
    real.useRealTime = true;
    w.clock().setTimeScale(0.5f);
    w.runFrames(60);
    EXPECT_NEAR(scaled.normalizedTime(), 0.25f, 1e-4f);  // half a second of a 2 s clip
    // The full second of the 2 s clip, unaffected by the time scale.
    EXPECT_NEAR(real.normalizedTime(), 0.5f, 1e-4f);
    w.clock().setTimeScale(0);
    w.runFrames(60);
    EXPECT_NEAR(scaled.normalizedTime(), 0.25f, 1e-4f);
    // Another real second with the game stopped: the clip has played once through while the other
    // animator stands still.
    EXPECT_NEAR(real.normalizedTime(), 1.0f, 1e-4f);
}

TEST(Animator, SpawnedCopyStartsFreshWithTheSameSettings) {
    World w;
    auto c = runnerController();
    Object& t = w.makeTemplate("runner", [&](Object& root) {
        Animator& a = root.add<Animator>(c);
        a.speed = 2;
    });
    Object& first = w.spawn(t);
    // A change made while running, as are the ten frames below. The copy taken from this object
    // must carry over the speed but neither of these.
    first.get<Animator>()->setInteger("Lane", 3);
    w.runFrames(10);
    Object& second = w.spawn(first);
    Animator& copy = *second.get<Animator>();
    EXPECT_FLOAT_EQ(copy.speed, 2.0f);
    EXPECT_EQ(copy.getInteger("Lane"), 1);
    EXPECT_FLOAT_EQ(copy.normalizedTime(), 0.0f);
    w.frame();
    // The copy enters the machine by itself, with a count of its own that starts from nothing.
    EXPECT_EQ(copy.getInteger("Entries"), 1);
    // The two spawned animators only; the one in the template does not count.
    EXPECT_EQ(w.animation().animatorCount(), 2u);
}

TEST(AnimatorController, RefusesBadDataWithClearLines) {
    World w(quiet());
    AnimatorController c("bad");
    c.addBool("Flag");
    // Refused: the first parameter of a name keeps it, whatever the type of the second.
    c.addInt("Flag");  // same name, same id
    EXPECT_EQ(c.parameters().size(), 1u);
    c.addState("A", 0.0f);  // no length: 1 second
    EXPECT_FLOAT_EQ(c.states()[0].length, 1.0f);
    c.addState("A", 2.0f);
    EXPECT_EQ(c.states().size(), 1u);
    // The transition is still returned, with -1 as a target that stands for no state.
    EXPECT_EQ(c.addTransition("A", "Nowhere").to, -1);
    EXPECT_FALSE(c.setDefaultState("Nowhere"));
    c.addState("B", 1.0f);
    // It has neither a condition nor an exit time, so nothing could set it off.
    c.addTransition("A", "B");                                          // never fires
    c.addTransition("A", "B", {AnimatorCondition::equals("Flag", 1)});  // wrong type
    // The refusals above have written lines of their own, so only those added from here on count.
    const auto before = w.log().recent().size();
    c.validate();
    // The second call adds nothing: two lines in all for both calls.
    c.validate();
    EXPECT_EQ(w.log().recent().size() - before, 2u);
}
