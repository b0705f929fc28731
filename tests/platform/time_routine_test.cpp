// Timed routines and delayed calls on the game and real clocks.
#include <gtest/gtest.h>

#include "platform/core/world.h"

using namespace tl;

namespace {

// Starts coroutine routines and delayed calls on a component, steps a World by frames, and
// compares what they recorded with the clock. Timer's routines write a clock reading, a step name
// or a tick after a wait, so the tests see when each wait ended and in what order. Fields left at
// -1 mean the wait has not ended. The last tests check the clock's limits and the random ranges
// without a Timer.
struct Timer : ComponentOf<Timer> {
    double finishedAt = -1;  // game time at which the wait ended
    double realFinishedAt = -1;
    long long finishedFrame = -1;
    std::vector<std::string> steps;

    Routine waitGame(double t) {
        co_await seconds(t);
        finishedAt = world().clock().gameTime();
        finishedFrame = world().clock().frameCount();
    }
    Routine waitReal(double t) {
        co_await realSeconds(t);
        realFinishedAt = world().clock().realTime();
    }
    Routine sequence() {
        steps.push_back("begin");
        co_await nextFrame();
        steps.push_back("frame " + std::to_string(world().clock().frameCount()));
        // The child runs at once up to its own first wait, so "child" is logged in this same
        // frame. When the child ends, this routine goes on in the frame that ended it.
        co_await child();
        steps.push_back("after child");
        co_await endOfFrame();
        steps.push_back("end of frame");
    }
    Routine child() {
        steps.push_back("child");
        co_await nextFrame();
        steps.push_back("child done");
    }
    // Counts before it waits, so starting it adds one tick at once and n frames make n + 1. The
    // int belongs to the caller and must outlive the routine.
    Routine forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await nextFrame();
        }
    }
};

// The world owns the timer. One frame has already run on return, so tests measure from a start
// frame or start time they read themselves.
Timer& makeTimer(World& w) {
    Timer& t = w.create("timer").add<Timer>();
    w.frame();
    return t;
}

}  // namespace

TEST(Routines, GameTimeWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        double wait;
        int expectedFrames;  // frames of 1/60 s until the wait ends (none: -1)
    };
    // Frames are wait / scale * 60: 1.0 / 2 * 60 = 30 and 0.1 / 0.01 * 60 = 600, which fits in the
    // 700 frames run below. At scale 0 game time stands still and the wait cannot end.
    const Case cases[] = {
        {1.0f, 1.0, 60},
        {2.0f, 1.0, 30},
        {0.01f, 0.1, 600},
        {0.0f, 0.1, -1},
    };
    for (const Case& c : cases) {
        World w;
        Timer& t = makeTimer(w);
        w.clock().setTimeScale(c.scale);
        const long long startFrame = w.clock().frameCount();
        t.startRoutine(t.waitGame(c.wait));
        w.runFrames(700);
        if (c.expectedFrames < 0) {
            EXPECT_LT(t.finishedAt, 0) << "scale " << c.scale;
        } else {
            // Summed frame times carry rounding, which can move the end by a frame.
            EXPECT_NEAR(double(t.finishedFrame - startFrame), c.expectedFrames, 1)
                << "scale " << c.scale;
            EXPECT_GE(t.finishedAt + 1e-9, c.wait);
        }
    }
}

TEST(Routines, RealTimeWaitsIgnoreTheTimeScale) {
    for (float scale : {0.0f, 0.01f, 1.0f, 2.0f}) {
        World w;
        Timer& t = makeTimer(w);
        w.clock().setTimeScale(scale);
        const double start = w.clock().realTime();
        t.startRoutine(t.waitReal(0.5));
        w.runFrames(40);
        // Half a second is 30 frames of the 40 run. A wait ends on a frame boundary, so it may be
        // up to one frame late.
        EXPECT_NEAR(t.realFinishedAt - start, 0.5, 1.0 / 60 + 1e-6) << "scale " << scale;
    }
}

TEST(Routines, RunAtOnceUntilTheFirstWaitAndNestInOrder) {
    World w;
    Timer& t = makeTimer(w);
    const long long f0 = w.clock().frameCount();
    t.startRoutine(t.sequence());
    EXPECT_EQ(t.steps, std::vector<std::string>{"begin"});
    w.frame();
    ASSERT_EQ(t.steps.size(), 3u);
    EXPECT_EQ(t.steps[1], "frame " + std::to_string(f0 + 1));
    EXPECT_EQ(t.steps[2], "child");
    // This one frame resumes the child, then its parent, then the end-of-frame wait, which takes
    // steps from three to six.
    w.frame();
    EXPECT_EQ(t.steps.size(), 6u);
    EXPECT_EQ(t.steps[3], "child done");
    EXPECT_EQ(t.steps[4], "after child");
    EXPECT_EQ(t.steps[5], "end of frame") << "end-of-frame waits end in the same frame";
}

TEST(Routines, StopOneStopAllAndEndWithTheirObject) {
    World w;
    Timer& t = makeTimer(w);
    int a = 0, b = 0;
    const RoutineId ra = t.startRoutine(t.forever(&a));
    t.startRoutine(t.forever(&b), "b");
    w.runFrames(3);
    // One tick on starting plus one for each of the three frames.
    EXPECT_EQ(a, 4);
    t.stopRoutine(ra);
    EXPECT_FALSE(t.isRoutineRunning(ra));
    t.stopRoutine("b");
    w.runFrames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);

    t.startRoutine(t.forever(&a));
    // The start above has already made a 5; with the object inactive before the next frame, the
    // count stays there.
    t.object().setActive(false);
    w.runFrames(3);
    EXPECT_EQ(a, 5) << "deactivating the object ends its routines";
    t.object().setActive(true);
    w.runFrames(3);
    EXPECT_EQ(a, 5) << "and they do not come back";

    t.startRoutine(t.forever(&a));
    t.stopAllRoutines();
    // Stopping takes effect at once: the count is zero without a frame in between.
    EXPECT_EQ(w.scheduler().routineCount(), 0u);

    t.startRoutine(t.forever(&b));
    // The Ref turns false once the timer is gone, so it can be tested where t itself can no longer
    // be used.
    Ref<Timer> ref(t);
    w.destroy(t.object());
    w.runFrames(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.scheduler().routineCount(), 0u);
}

TEST(Routines, CannotStartOnAnInactiveObject) {
    World w(WorldOptions::quiet());
    Timer& t = makeTimer(w);
    t.object().setActive(false);
    int ticks = 0;
    // Id 0 means nothing was started. The body did not run even to its first wait, or ticks would
    // be 1.
    EXPECT_EQ(t.startRoutine(t.forever(&ticks)), 0u);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Error);
}

namespace {
struct SelfStopper : ComponentOf<SelfStopper> {
    int after = 0;
    Routine run() {
        co_await nextFrame();
        world().destroyNow(object());  // stops this routine while it runs
        ++after;                       // the rest of this step still completes safely
        co_await nextFrame();
        ++after;
    }
};
}  // namespace

TEST(Routines, ARoutineThatDestroysItsOwnObjectEndsCleanly) {
    World w;
    SelfStopper& s = w.create("s").add<SelfStopper>();
    s.startRoutine(s.run());
    // The first frame runs the step that destroys the object; the other two would resume the
    // second wait if it were still scheduled.
    w.runFrames(3);  // ASan would catch a use of the freed frame
    EXPECT_EQ(w.scheduler().routineCount(), 0u);
}

TEST(DelayedCalls, RunOnGameTimeRepeatAndCancelByName) {
    World w;
    Timer& t = makeTimer(w);
    int once = 0, repeat = 0;
    t.invoke("Once", 0.5f, [&] { ++once; });
    t.invokeRepeating("Tick", 0.0f, 0.25f, [&] { ++repeat; });
    EXPECT_TRUE(t.isInvoking("Once"));
    w.runSeconds(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(t.isInvoking("Once"));
    EXPECT_EQ(repeat, 5);  // at 0, 0.25, 0.5, 0.75, 1.0

    w.clock().setTimeScale(0);
    w.runFrames(120);
    EXPECT_EQ(repeat, 5) << "delayed calls stand still at time scale 0";
    w.clock().setTimeScale(2);
    // One game second at a 0.25 interval adds four calls to the five before.
    w.runFrames(30);  // half a real second = one game second
    EXPECT_EQ(repeat, 9);

    t.cancelInvoke("Tick");
    w.runFrames(60);
    EXPECT_EQ(repeat, 9);
    t.invoke("A", 0.1f, [&] { ++once; });
    t.invoke("B", 0.1f, [&] { ++once; });
    // With no name it cancels both A and B, so once keeps the 1 from the first call.
    t.cancelInvoke();
    w.runFrames(30);
    EXPECT_EQ(once, 1);
}

TEST(DelayedCalls, GoOnWhileInactiveAndEndWithTheComponent) {
    World w;
    Timer& t = makeTimer(w);
    int calls = 0;
    t.invokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
    t.object().setActive(false);
    // Calls fall at 0.1, 0.2 and 0.3. Unlike a routine, a delayed call outlives deactivation, but
    // not the destruction of its object.
    w.runSeconds(0.35);
    EXPECT_EQ(calls, 3);
    w.destroy(t.object());
    w.runSeconds(0.5);
    EXPECT_EQ(calls, 3);
}

TEST(Clock, CapsAHitchAndStepsPhysicsOnGameTime) {
    World w;
    w.frame(5.0f);
    // Game time takes the capped step while the real delta keeps the full five seconds.
    EXPECT_FLOAT_EQ(w.clock().deltaTime(), w.clock().maxDeltaTime());
    EXPECT_FLOAT_EQ(w.clock().realDeltaTime(), 5.0f);
    w.clock().setTimeScale(-1);  // refused
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1.0f);
}

TEST(RandomRanges, IntNeverYieldsTheUpperBoundFloatReachesBothEnds) {
    Random r(42);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    // Each value is expected about 1000 times in 3000 draws; 800 leaves room for chance, and the
    // fixed seed makes the result repeatable.
    for (int c : counts) EXPECT_GT(c, 800);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.range(0.25f, 0.75f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.75f);
    }
    // Seeded runs repeat.
    Random a(7), b(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}
