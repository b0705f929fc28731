// Component hooks: their order on scene load, spawn, activation and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/single_instance.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// Components append "id:hook" lines to a journal through this global pointer, and the tests
// compare the lines word for word. The fixture points it at its own vector for the length of one
// test, and outside such a test it is null and the components write nothing. World frames are
// stepped by hand, so draining the journal between two steps shows which step ran a hook. The same
// pattern covers scene loads, spawns, delayed and immediate destruction, background loads and
// single instances.
std::vector<std::string>* g_journal = nullptr;

struct Recorder : ComponentOf<Recorder> {
    std::string id;
    explicit Recorder(std::string i = "?") : id(std::move(i)) {}
    void note(const char* what) {
        if (g_journal) g_journal->push_back(id + ":" + what);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    // The counter is compared before it goes up, so only the first frame (0 < 1) leaves a line.
    // Tests can then run more frames without frame lines mixing into the order they check.
    void onFrame() override {
        if (frames++ < 1) note("frame");
    }
    void onDestroy() override { note("destroy"); }
    int frames = 0;
};

class HookTest : public ::testing::Test {
  protected:
    void SetUp() override { g_journal = &journal; }
    // A test's World is a local of its body and is gone by now, so hooks run by its destruction
    // still found a live journal. Clearing the pointer keeps later tests from writing into a freed
    // vector.
    void TearDown() override { g_journal = nullptr; }
    // Drains the journal, so the next expectation sees only what happened since this call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(HookTest, SceneLoadRunsAllCreationHooksBeforeAnyFirstFrame) {
    World w;
    w.scenes().add("Fixture", [](World& world) {
        Object& a = world.create("a");
        a.add<Recorder>("a");
        Object& b = world.create("b", &a);
        b.add<Recorder>("b");
        Object& hidden = world.create("hidden");
        hidden.setActive(false);
        hidden.add<Recorder>("hidden");
        Object& off = world.create("off");
        // Disabling comes after the add, yet no "off:enable" or "off:disable" is expected: a
        // builder's creation hooks wait until the scene is built and then see the final state.
        off.add<Recorder>("off").setEnabled(false);
    });
    ASSERT_TRUE(w.loadSceneNow("Fixture"));
    // Create and enable run as a pair for one component before the next component gets its create.
    EXPECT_EQ(take(), (Lines{"a:create", "a:enable", "b:create", "b:enable", "off:create"}));
    w.frame();
    // Every pending start runs before the first frame hook, so b has started by the time a has its
    // frame.
    EXPECT_EQ(take(), (Lines{"a:start", "b:start", "a:frame", "b:frame"}));
    // A hidden object's components are created when it is first shown.
    w.findByNameIncludingInactive("hidden")->setActive(true);
    EXPECT_EQ(take(), (Lines{"hidden:create", "hidden:enable"}));
    w.frame();
    EXPECT_EQ(take(), (Lines{"hidden:start", "hidden:frame"}));
    // A disabled component starts when enabled.
    w.findByName("off")->get<Recorder>()->setEnabled(true);
    EXPECT_EQ(take(), (Lines{"off:enable"}));
    w.frame();
    EXPECT_EQ(take(), (Lines{"off:start", "off:frame"}));
}

TEST_F(HookTest, SpawnRunsCreationHooksInsideTheCallAndStartsNextFrame) {
    World w;
    Object& t = w.makeTemplate("T", [&](Object& root) {
        root.add<Recorder>("root");
        w.create("child", &root).add<Recorder>("child");
    });
    EXPECT_TRUE(take().empty()) << "templates get no hooks";
    w.spawn(t, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(take(), (Lines{"root:create", "root:enable", "child:create", "child:enable"}));
    w.frame();
    EXPECT_EQ(take(), (Lines{"root:start", "child:start", "root:frame", "child:frame"}));
}

TEST_F(HookTest, DeactivationDisablesAndReactivationEnablesWithoutRecreating) {
    World w;
    Object& a = w.create("a");
    a.add<Recorder>("a");
    w.frame();
    // Throws away the create, enable, start and frame lines, leaving only the toggles to check.
    take();
    a.setActive(false);
    a.setActive(true);
    EXPECT_EQ(take(), (Lines{"a:disable", "a:enable"}));
}

TEST_F(HookTest, DestroyRunsDisableThenDestroyAtTheEndOfTheFrame) {
    World w;
    Object& a = w.create("a");
    a.add<Recorder>("a");
    w.frame();
    take();
    w.destroy(a);
    EXPECT_TRUE(take().empty());
    // A frame hook in this pass would add no line, because the recorder already noted its first
    // frame above.
    w.frame();
    EXPECT_EQ(take(), (Lines{"a:disable", "a:destroy"}));
}

TEST_F(HookTest, DestroyAfterADelayUsesGameTime) {
    World w;
    Object& a = w.create("a");
    a.add<Recorder>("a");
    Ref<Object> r(a);
    w.destroy(a, 0.5f);
    // The countdown reaches 0.45 of 0.5 seconds here. The 100 paused frames add nothing, and the
    // last 0.1 brings it to 0.55, past the delay.
    w.runSeconds(0.45);
    EXPECT_TRUE(r);
    w.clock().setTimeScale(0);
    w.runFrames(100);
    EXPECT_TRUE(r) << "a paused game does not count down";
    w.clock().setTimeScale(1);
    w.runSeconds(0.1);
    EXPECT_FALSE(r);
}

namespace {
struct SelfDestroyingOnCreate : ComponentOf<SelfDestroyingOnCreate> {
    void onCreate() override {
        if (g_journal) g_journal->push_back("self:create");
        // The journal line comes before this call, so the test can tell that the hook ran even
        // though the object is gone afterwards.
        world().destroyNow(object());
    }
    void onEnable() override {
        if (g_journal) g_journal->push_back("self:enable");
    }
};
}  // namespace

TEST_F(HookTest, AComponentCanDestroyItsOwnObjectInsideItsCreationHook) {
    World w;
    Object& a = w.create("dup");
    Ref<Object> r(a);
    // The creation hook runs inside add, so the object is already destroyed when add returns. The
    // reference it returns must not be used, which is why only the Ref is asked.
    a.add<SelfDestroyingOnCreate>();
    EXPECT_FALSE(r);
    EXPECT_EQ(take(), (Lines{"self:create"})) << "no further hook after destroy-now";
    w.frame();  // and nothing touches freed memory (ASan)
}

TEST_F(HookTest, KeepAcrossLoadsSurvivesAndReloadRebuildsTheScene) {
    World w;
    w.scenes().add("A", [](World& world) {
        Object& keeper = world.create("keeper");
        keeper.add<Recorder>("keeper");
        world.keepAcrossLoads(keeper);
        world.create("local").add<Recorder>("local");
    });
    w.scenes().add("B", [](World& world) { world.create("b").add<Recorder>("b"); });
    w.loadSceneNow("A");
    // The keeper is created first, yet its hooks come after those of the scene's own object.
    EXPECT_EQ(take(), (Lines{"local:create", "local:enable", "keeper:create", "keeper:enable"}));
    w.frame();
    take();
    // Refs rather than plain pointers, since local is destroyed by the next load and must read as
    // empty then.
    Ref<Object> keeper(w.findByName("keeper"));
    Ref<Object> local(w.findByName("local"));
    ASSERT_TRUE(keeper && local);

    EXPECT_TRUE(w.loadScene("B"));
    EXPECT_EQ(w.activeSceneName(), "A") << "the load waits for the end of the frame";
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    // The old scene is torn down completely before the new one gets a creation hook. The keeper
    // adds no line because it is neither disabled nor created again.
    EXPECT_EQ(take(), (Lines{"local:disable", "local:destroy", "b:create", "b:enable"}));

    w.reloadScene();
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "B");
    // The loads of A and B and the reload of B make three, so a reload counts as a load.
    EXPECT_EQ(w.sceneLoadCount(), 3);
    EXPECT_TRUE(keeper);
    ASSERT_NE(w.findByName("b"), nullptr);
}

TEST_F(HookTest, LoadingAnUnknownSceneIsAnErrorAndChangesNothing) {
    World w(WorldOptions::quiet());
    w.scenes().add("A", [](World& world) { world.create("a"); });
    w.loadSceneNow("A");
    EXPECT_FALSE(w.loadScene("Nope"));
    // The false result alone would not show that nothing was queued; a pending load would take
    // effect at the end of this frame.
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "A");
    EXPECT_NE(w.findByName("a"), nullptr);
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Error);
    EXPECT_NE(w.log().recent().back().message.find("Nope"), std::string::npos);
}

TEST_F(HookTest, BackgroundLoadBuildsAStepPerFrameThenSwitches) {
    World w;
    w.scenes().add("A", [](World& world) { world.create("a").add<Recorder>("a"); });
    w.scenes().addInSteps("B", [](SceneSteps& steps) {
        // The loop variable is captured by value because the steps run in later frames, long after
        // the loop has ended.
        for (int i = 0; i < 4; ++i)
            steps.add([i](World& world) {
                const std::string id = std::string("b").append(std::to_string(i));
                world.create(id).add<Recorder>(id);
            });
    });
    w.loadSceneNow("A");
    w.frame();
    take();
    auto load = w.loadSceneInBackground("B");
    ASSERT_TRUE(load);
    std::vector<float> seen;
    // Progress is read after each frame, so four steps give four entries, and the frame that runs
    // the last step also completes the switch.
    while (!load->done()) {
        w.frame();
        seen.push_back(load->progress());
    }
    // Exact comparison of floats works here because quarters have an exact binary form.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(w.activeSceneName(), "B");
    EXPECT_EQ(w.loadedSceneNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(take(), (Lines{"a:disable", "a:destroy", "b0:create", "b0:enable", "b1:create",
                             "b1:enable", "b2:create", "b2:enable", "b3:create", "b3:enable"}))
        << "nothing of B ran before the switch, then the whole scene's creation hooks";
    // An unknown scene gives a null handle, so callers must check it before asking for progress.
    EXPECT_EQ(w.loadSceneInBackground("Nope"), nullptr);
}

namespace {
struct Counter {
    int value = 0;
};
}  // namespace

TEST(ClassState, StartsFreshWithEveryWorld) {
    {
        World w;
        // The 5 differs from the member's default of 0, so a value left over from the first world
        // would show in the second. The block ends the first world before the second is made.
        classState<Counter>().value = 5;
        EXPECT_EQ(classState<Counter>().value, 5);
    }
    World w2;
    EXPECT_EQ(classState<Counter>().value, 0);
}

namespace {
struct Service : ComponentOf<Service> {
    struct Statics {
        // A Ref does not keep the service alive: it turns empty if the instance is destroyed.
        Ref<Service> instance;
    };
    int created = 0;
    void onCreate() override {
        // The count rises only when the call returns true, as it does for the first instance.
        if (keepFirstInstance(classState<Statics>().instance, *this)) ++created;
    }
    void onStart() override {
        if (g_journal) g_journal->push_back("service:start");
    }
};
}  // namespace

TEST_F(HookTest, TheFirstInstanceSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    World w;
    w.scenes().add("S", [](World& world) { world.create("service").add<Service>(); });
    w.loadSceneNow("S");
    w.frame();
    Service* first = classState<Service::Statics>().instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->created, 1);
    w.reloadScene();
    // The first frame performs the reload, which creates a second service. The next frame is when
    // that copy would have its start hook if it were still there.
    w.frame();
    w.frame();
    EXPECT_EQ(classState<Service::Statics>().instance.get(), first);
    EXPECT_EQ(w.findAll<Service>().size(), 1u);
    EXPECT_EQ(take(), (Lines{"service:start"})) << "the copy ran no hook after its creation";
}
