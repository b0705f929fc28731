// A scene loaded in the background: one build step per frame, true progress, staged objects
// that the running scene never sees, and a switch that leaves what loadSceneNow leaves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

using Lines = std::vector<std::string>;
// Where the probes write. Null means nobody is listening, so hooks that run then are dropped
// instead of reaching a list that is gone.
Lines* g_journal = nullptr;

// Notes every kind of hook (the repeating ones once), and counts how many of it are alive.
struct Probe : ComponentOf<Probe> {
    // Shared by every World in the program, so tests compare it with a value taken earlier and do
    // not expect zero.
    static inline int alive = 0;
    std::string id;
    int frames = 0, physicsSteps = 0, guis = 0, hits = 0;

    explicit Probe(std::string i = "?") : id(std::move(i)) { ++alive; }
    // Spawning from a template makes copies, and these must be counted too or the destructor would
    // bring the number below the truth. Only the id is copied; the counters of a copy start at 0.
    Probe(const Probe& other) : ComponentOf<Probe>(other), id(other.id) { ++alive; }
    ~Probe() override { --alive; }

    void note(const std::string& what) {
        if (g_journal) g_journal->push_back(id + ":" + what);
    }
    void hit() { ++hits; }
    // Ticks once as soon as it is started, before the first wait, and then once a frame. It never
    // ends by itself, so ticks must point to something that lives as long as the routine runs.
    Routine everyFrame(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await nextFrame();
        }
    }

  protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    // The counter goes up on every frame, but only the first writes a line, which keeps journals
    // short and comparable.
    void onFrame() override {
        if (frames++ == 0) note("frame");
    }
    void onPhysicsStep() override {
        if (physicsSteps++ == 0) note("physics");
    }
    void onDestroy() override { note("destroy"); }
    void onTriggerBegin(Collider&) override { note("trigger"); }
    void onCollisionBegin(const Collision&) override { note("collision"); }
    void onBecameVisible() override { note("visible"); }
    void onBecameInvisible() override { note("invisible"); }
    void onGui(Gui&) override {
        if (guis++ == 0) note("gui");
    }
};

// What the steps of the scene under test saw while they ran.
struct StepView {
    // These start as false, so the checks that expect true also show that step 2 has run.
    bool newThingFromStep2 = false;
    bool oldThingFromStep2 = false;
    bool keeperFromStep2 = false;
    std::string firstProbeFromStep2;
    std::string sceneNameInStep;
    int loadCountInStep = 0;
    // A Ref turns empty when its object is destroyed, so tests use these two to see when the
    // staged objects go.
    Ref<Object> newThing;
    Ref<Object> keeper;
};

// Anchors and pivot all sit at the same corner, so the rectangle's x, y and size are used as they
// are: {0, 0, 100, 100} holds the point {50, 50} that the tests tap. Returns the object so that
// the caller can add to it.
Object& uiElement(World& world, const std::string& name, Object& parent, const Rect& r) {
    Object& o = world.create(name, &parent);
    UiRect& rect = o.add<UiRect>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setAnchoredPosition({r.x, r.y});
    rect.setSizeDelta({r.width, r.height});
    o.add<Image>();
    return o;
}

std::shared_ptr<Material> material() {
    return std::make_shared<Material>("m");
}

// "Old": the running scene. A camera at the origin looking along +z, a box ten units ahead
// (rendered, solid, tagged "Thing"), a kept object from before, and a full-screen button.
void buildOld(World& world) {
    // The order of creation matters to the hook order test, which expects the last root that has a
    // probe to be taken down first.
    Object& camera = world.create("Old Camera");
    camera.add<Camera>().setMain(true);
    camera.add<Probe>("old-camera");
    Object& thing = world.create("Old Thing");
    thing.setTag("Thing");
    thing.setPosition({0, 0, 10});
    thing.add<Renderer>(Mesh::box(), material());
    thing.add<BoxCollider>(Vec3(2, 2, 2));
    thing.add<Probe>("old-thing");
    Object& canvas = world.create("Old Canvas");
    canvas.add<Canvas>();
    // This object has no probe, so the canvas leaves no lines in the journal when the scene goes.
    uiElement(world, "Old Panel", canvas, {0, 0, 100, 100}).add<Button>();
}

// "New", in four steps: what step 1 makes, step 2 looks up; step 3 keeps an object across
// loads and spawns from a template it makes; every platform component with an effect on the
// running scene is in there, placed where the running scene would notice it.
void newSteps(SceneSteps& steps, StepView& view) {
    // Each step holds on to the caller's view, so the view has to outlive every load of this
    // scene.
    steps.add([&view](World& world) {
        // Kept for comparison with what the running scene sees between steps, where the name and
        // the count are still the old ones.
        view.sceneNameInStep = world.activeSceneName();
        view.loadCountInStep = world.sceneLoadCount();
        Object& camera = world.create("New Camera");
        camera.setTag("MainCamera");
        camera.add<Camera>().setMain(true);
        camera.add<Probe>("new-camera");
        Object& thing = world.create("New Thing");
        thing.setTag("Thing");
        // On the line from the origin to the old box at z = 10, so a ray or a camera that noticed
        // staged objects would meet this one first.
        thing.setPosition({0, 0, 5});
        thing.add<Renderer>(Mesh::box(), material());
        thing.add<BoxCollider>(Vec3(2, 2, 2));
        thing.add<Probe>("new-thing");
        view.newThing = Ref<Object>(thing);
        // Inside the running scene's box: a trigger on a body, which would report at once.
        Object& sensor = world.create("New Sensor");
        sensor.setPosition({0, 0, 10});
        Body& body = sensor.add<Body>();
        body.kinematic = true;
        sensor.add<BoxCollider>(Vec3(1, 1, 1)).isTrigger = true;
        sensor.add<Probe>("new-sensor");
    });
    steps.add([&view](World& world) {
        // Looked up by name instead of through the view, since the point is what the finds give
        // during a build.
        view.newThingFromStep2 = world.findByName("New Thing") != nullptr;
        view.oldThingFromStep2 = world.findByName("Old Thing") != nullptr;
        view.keeperFromStep2 = world.findByName("Kept From Before") != nullptr;
        if (Probe* p = world.findFirst<Probe>()) view.firstProbeFromStep2 = p->id;
        Object& canvas = world.create("New Canvas");
        // The 10 puts this canvas above the running scene's one, so its panel would win the
        // pointer if it took part too early.
        canvas.add<Canvas>(10);
        uiElement(world, "New Panel", canvas, {0, 0, 100, 100}).add<Probe>("new-panel");
        Object& sound = world.create("New Sound");
        // playOnStart is left as it is, so the hum gives exactly one voice, and only once the
        // object has started after the switch.
        AudioPlayer& player = sound.add<AudioPlayer>();
        player.clip = AudioClip::makeSilent("hum", 2);
        player.loop = true;
        sound.add<ParticleEffect>();
        auto controller = std::make_shared<AnimatorController>("idle");
        controller->addState("Idle", 1);
        sound.add<Animator>(controller);
    });
    steps.add([&view](World& world) {
        Object& keeper = world.create("New Keeper");
        keeper.add<Probe>("new-keeper");
        // Asked for while the object is still staged. It must not show among the persistent roots
        // before the switch, and it must go with the rest if the load is discarded.
        world.keepAcrossLoads(keeper);
        view.keeper = Ref<Object>(keeper);
        // The template itself is not part of the scene; only the spawned copy is, under the name
        // "Crate(Clone)".
        Object& crate =
            world.makeTemplate("Crate", [](Object& root) { root.add<Probe>("new-crate"); });
        world.spawn(crate, {3, 0, 5}, Quat(1, 0, 0, 0));
    });
    // A small step of its own, so that after three frames all the interesting objects are staged
    // and the load is still not done.
    steps.add([](World& world) { world.create("New Last").add<Probe>("new-last"); });
}

// Starts each test with "Old" running and settled, one object kept from an earlier scene, and an
// empty journal.
class BackgroundLoad : public ::testing::Test {
  protected:
    BackgroundLoad() : w(WorldOptions::quiet()) {
        g_journal = &journal;
        w.scenes().add("Old", buildOld);
        w.scenes().addInSteps("New", [this](SceneSteps& steps) { newSteps(steps, view); });
        w.scenes().add("Other", [](World& world) { world.create("Other").add<Probe>("other"); });
        // An object kept across loads before the background load begins.
        w.scenes().add("Start", [](World& world) {
            // Loaded before "Old", so the object has already lived through one switch when a test
            // begins.
            Object& kept = world.create("Kept From Before");
            kept.add<Probe>("kept");
            world.keepAcrossLoads(kept);
        });
        w.loadSceneNow("Start");
        w.loadSceneNow("Old");
        // The frames let the start hooks and the once-only lines of the running scene happen now.
        // take() then throws them away, so later journals show only what the test caused.
        w.frame();
        w.frame();
        take();
    }
    // Runs before the members are destroyed, so the hooks of the World's own teardown write
    // nothing.
    ~BackgroundLoad() override { g_journal = nullptr; }

    // Hands over the lines so far and leaves the journal empty, so each call gives only what came
    // since the last one.
    Lines take() { return std::exchange(journal, {}); }
    // Lines of the new scene's probes.
    static Lines newLines(const Lines& lines) {
        Lines out;
        // Every probe of the new scene has an id beginning with "new-", which is all that tells
        // its lines from those of the running scene.
        for (const auto& l : lines)
            if (l.rfind("new-", 0) == 0) out.push_back(l);
        return out;
    }
    bool logged(const std::string& part) {
        for (const LogLine& line : w.log().recent())
            if (line.message.find(part) != std::string::npos) return true;
        return false;
    }

    // The journal and the view come before the World and so outlive it; the probes and the scene's
    // steps refer to them.
    Lines journal;
    StepView view;
    World w;
};

}  // namespace

TEST_F(BackgroundLoad, ProgressRisesOneStepPerFrameAndTheSceneSwitchesAtTheEndOfTheLast) {
    auto load = w.loadSceneInBackground("New");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->sceneName(), "New");
    EXPECT_EQ(load->stepsTotal(), 4u);
    EXPECT_FLOAT_EQ(load->progress(), 0);
    const int loadsBefore = w.sceneLoadCount();
    // Four steps give 1/4, 2/4 and 3/4. The fourth is left out because the switch happens in the
    // same frame.
    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float p : expected) {
        w.frame();
        EXPECT_FLOAT_EQ(load->progress(), p);
        EXPECT_FALSE(load->done());
        EXPECT_EQ(w.activeSceneName(), "Old");
        EXPECT_EQ(w.sceneLoadCount(), loadsBefore);
        EXPECT_NE(w.findByName("Old Thing"), nullptr) << "the running scene is still there";
    }
    w.frame();
    EXPECT_FLOAT_EQ(load->progress(), 1);
    EXPECT_TRUE(load->done());
    EXPECT_FALSE(load->discarded());
    EXPECT_EQ(load->stepsDone(), 4u);
    EXPECT_EQ(w.activeSceneName(), "New");
    EXPECT_EQ(w.loadedSceneNames(), Lines{"New"});
    EXPECT_EQ(w.sceneLoadCount(), loadsBefore + 1);
    EXPECT_FALSE(w.backgroundLoadUnderWay());
    EXPECT_EQ(w.findByName("Old Thing"), nullptr);
    EXPECT_NE(w.findByName("New Last"), nullptr);
    // Inside a step the build saw its own scene as the active one, as under loadSceneNow.
    EXPECT_EQ(view.sceneNameInStep, "New");
    // A step already sees the count one higher, although outside the build it does not change
    // until the switch.
    EXPECT_EQ(view.loadCountInStep, loadsBefore + 1);
}

TEST_F(BackgroundLoad, OneStepPerFrameWhateverTheFrameLasts) {
    auto load = w.loadSceneInBackground("New");
    // A frame of two seconds and one of a millisecond each run a single step: the work is shared
    // out by frames, not by time.
    w.frame(2.0f);
    EXPECT_FLOAT_EQ(load->progress(), 0.25f);
    w.frame(0.001f);
    EXPECT_FLOAT_EQ(load->progress(), 0.5f);
}

TEST_F(BackgroundLoad, APollingComponentShowsEachStepsShareAndTheSceneThenSwitches) {
    // The loading scene's way: read the progress every frame, from a routine.
    struct Poller : ComponentOf<Poller> {
        std::vector<float>* seen = nullptr;
        std::string target;
        void onStart() override { startRoutine(poll()); }
        Routine poll() {
            // The routine holds the load itself, so it can go on asking for progress until its own
            // object is taken away with the scene.
            auto load = world().loadSceneInBackground(target);
            while (!load->done()) {
                seen->push_back(load->progress());
                co_await nextFrame();
            }
        }
    };
    std::vector<float> seen;
    w.scenes().add("Loading", [&](World& world) {
        Poller& p = world.create("Loading Manager").add<Poller>();
        p.seen = &seen;
        p.target = "New";
    });
    w.loadSceneNow("Loading");
    int frames = 0;
    // The limit of ten frames turns a switch that never comes into a failed check instead of an
    // endless loop.
    while (w.activeSceneName() != "New" && frames < 10) {
        w.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "the first step runs in the frame the load is asked for";
    // The routine reads 0 when it asks, then 0.25, 0.5 and 0.75 in the next three frames. The last
    // step and the switch follow at the end of the fourth frame and take the routine with them, so
    // it never reads 1.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
}

TEST_F(BackgroundLoad, StagedObjectsAreOutsideTheRunningScene) {
    Object* oldThing = w.findByName("Old Thing");
    Camera* oldCamera = w.graphics().mainCamera();
    ASSERT_NE(oldCamera, nullptr);
    // The counts are taken before the load, so the checks further down compare the running scene
    // with itself and need no fixed numbers.
    const std::size_t objects = w.objectCount();
    const std::size_t colliders = w.physics().colliderCount();
    const std::size_t bodies = w.physics().bodyCount();
    const auto voices = w.audio().voicesStarted();

    auto load = w.loadSceneInBackground("New");
    w.runFrames(3);  // three of the four steps have run; everything but "New Last" is built
    ASSERT_FLOAT_EQ(load->progress(), 0.75f);
    ASSERT_TRUE(view.newThing);
    EXPECT_TRUE(view.newThing->staged());

    // Finds.
    EXPECT_EQ(w.findByName("New Thing"), nullptr);
    // Staged is not the same as inactive: a search that includes inactive objects must not find it
    // either.
    EXPECT_EQ(w.findByNameIncludingInactive("New Thing"), nullptr);
    EXPECT_EQ(w.findByName("New Keeper"), nullptr);
    EXPECT_EQ(w.findByName("Crate(Clone)"), nullptr);
    // The old camera has no tag, so anything found here could only be the staged one.
    EXPECT_EQ(w.findWithTag("MainCamera"), nullptr);
    EXPECT_EQ(w.findAllWithTag("Thing"), std::vector<Object*>{oldThing});
    EXPECT_EQ(w.findAll<Camera>(true), std::vector<Camera*>{oldCamera});
    EXPECT_EQ(w.findFirst<ParticleEffect>(true), nullptr);
    EXPECT_EQ(w.objectCount(), objects);
    for (Object* root : w.sceneRoots()) EXPECT_FALSE(root->staged()) << root->name();
    // The keeper that step 3 marked is not listed yet; only the object from before is.
    ASSERT_EQ(w.persistentRoots().size(), 1u);
    EXPECT_EQ(w.persistentRoots()[0]->name(), "Kept From Before");
    // Rendering and visibility: the old camera looks straight at the staged box.
    EXPECT_EQ(w.graphics().mainCamera(), oldCamera);
    EXPECT_EQ(w.graphics().cameras().size(), 1u);
    EXPECT_EQ(w.graphics().renderers().size(), 1u);
    EXPECT_EQ(w.graphics().renderersSeenBy(*oldCamera).size(), 1u);
    EXPECT_TRUE(w.graphics().particleEffects().empty());
    EXPECT_FALSE(view.newThing->get<Renderer>()->isVisible());
    // Physics: the staged box stands between the origin and the running scene's box.
    EXPECT_EQ(w.physics().colliderCount(), colliders);
    EXPECT_EQ(w.physics().bodyCount(), bodies);
    // The staged box is centred at z = 5 and the old one at z = 10 on the same ray. Getting the
    // old one shows that the staged collider is not in the physics world.
    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), oldThing);
    EXPECT_EQ(w.physics().raycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u);
    // UI: the staged canvas sorts above the running one over the same spot.
    EXPECT_EQ(w.ui().canvases().size(), 1u);
    EXPECT_EQ(w.ui().eventSystem().elementAt({50, 50}), w.findByName("Old Panel"));
    // Audio, particles and animation.
    EXPECT_EQ(w.audio().voicesStarted(), voices);
    EXPECT_EQ(w.animation().animatorCount(), 0u);
    // No hook of any kind ran for a staged object.
    EXPECT_EQ(newLines(take()), Lines{});

    w.frame();  // the last step, then the switch
    ASSERT_TRUE(load->done());
    EXPECT_FALSE(view.newThing->staged());
    EXPECT_NE(w.findByName("New Thing"), nullptr);
    // A list of exactly one: the new thing has come and the old one has gone in the same switch.
    EXPECT_EQ(w.findAllWithTag("Thing"), std::vector<Object*>{view.newThing.get()});
    EXPECT_EQ(w.graphics().mainCamera(), w.findByName("New Camera")->get<Camera>());
    EXPECT_EQ(w.ui().eventSystem().elementAt({50, 50}), w.findByName("New Panel"));
    EXPECT_EQ(w.animation().animatorCount(), 1u);
    EXPECT_EQ(w.graphics().particleEffects().size(), 1u);
    // The switch comes at the end of a frame, so start hooks, and with them playOnStart, wait for
    // this one.
    w.frame();
    EXPECT_EQ(w.audio().voicesStarted(), voices + 1) << "play on start, after the switch";
    auto newHit = w.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(newHit);
    EXPECT_EQ(newHit->object.get(), view.newThing.get());
    EXPECT_TRUE(view.newThing->get<Renderer>()->isVisible());
}

TEST_F(BackgroundLoad, AStagedMainCameraTakesOverOnlyAtTheSwitch) {
    Camera* oldCamera = w.graphics().mainCamera();
    auto load = w.loadSceneInBackground("New");
    for (int i = 0; i < 3; ++i) {
        w.frame();
        EXPECT_EQ(w.graphics().mainCamera(), oldCamera) << "after step " << i + 1;
        // Neither the camera nor its tag may show early; code that looks up the camera by tag must
        // not get one that is still being built.
        EXPECT_EQ(w.findWithTag("MainCamera"), nullptr);
    }
    w.frame();
    ASSERT_TRUE(load->done());
    Object* newCamera = w.findWithTag("MainCamera");
    ASSERT_NE(newCamera, nullptr);
    EXPECT_EQ(w.graphics().mainCamera(), newCamera->get<Camera>());
}

TEST_F(BackgroundLoad, StepsSeeTheirOwnObjectsAndKeptOnesButNotTheRunningScene) {
    w.loadSceneInBackground("New");
    w.runFrames(2);
    EXPECT_TRUE(view.newThingFromStep2) << "step 2 finds what step 1 made";
    EXPECT_FALSE(view.oldThingFromStep2) << "the running scene is gone for a build";
    EXPECT_TRUE(view.keeperFromStep2) << "objects kept across loads are there for it";
    // The kept object has a probe as well and is visible to the step, yet the build's own first
    // object comes first.
    EXPECT_EQ(view.firstProbeFromStep2, "new-camera");
}

TEST(BackgroundLoadOrder, HooksAfterTheSwitchRunAsAfterLoadSceneNow) {
    // The same scenes in two Worlds: one loads "New" at once, the other in the background.
    auto run = [](bool background) {
        // Declared outside the block that holds the World, because the hooks of the World's
        // teardown still write to it. The pointer to it is cleared before it goes.
        Lines journal;
        g_journal = &journal;
        StepView view;
        Lines out;
        {
            World w;
            w.setFrameTime(0.02f);  // one physics step a frame in both
            w.scenes().add("Old", buildOld);
            w.scenes().addInSteps("New", [&](SceneSteps& s) { newSteps(s, view); });
            w.loadSceneNow("Old");
            // Uses up the old scene's once-only lines for the frame and the physics step, so they
            // cannot turn up later in just one of the two runs.
            w.frame();
            journal.clear();
            if (background) {
                auto load = w.loadSceneInBackground("New");
                w.runFrames(3);
                // Leaves only the fourth frame, with the last step and the switch, to compare with
                // the single call to loadSceneNow.
                journal.clear();
                w.frame();
                EXPECT_TRUE(load->done());
            } else {
                w.loadSceneNow("New");
            }
            // Copied before any further frame, so the lines of the switch stay apart from those of
            // the first frames after it.
            out = journal;
            out.push_back("-- first frame --");
            journal.clear();
            w.frame();
            w.frame();
            out.insert(out.end(), journal.begin(), journal.end());
            out.push_back("-- roots --");
            // The order of the roots is compared too, with the kept objects after the scene's own.
            for (Object* r : w.sceneRoots()) out.push_back(r->name());
            for (Object* r : w.persistentRoots()) out.push_back(r->name());
        }
        g_journal = nullptr;
        return out;
    };
    const Lines now = run(false);
    const Lines background = run(true);
    EXPECT_EQ(background, now);
    // And the order itself: the old scene goes, then every creation and enable hook of the
    // new one (the kept object after the scene's own), then the first frame.
    ASSERT_GE(now.size(), 4u);
    // The canvas is the last root, but it has no probe, so the thing before it is the first to
    // leave a line.
    EXPECT_EQ(now[0], "old-thing:disable") << "the last root first, as an unload goes";
    const auto firstFrame = std::find(now.begin(), now.end(), "-- first frame --");
    ASSERT_NE(firstFrame, now.end());
    // Stepping back by one is allowed here, since the lines of the old scene and the new one come
    // before the mark.
    EXPECT_EQ(*(firstFrame - 1), "new-keeper:enable");
    EXPECT_EQ(*(firstFrame + 1), "new-camera:start");
}

TEST_F(BackgroundLoad, AnyNewerLoadDiscardsTheStagedObjectsWithoutHooks) {
    struct Case {
        const char* name;
        std::function<void(World&)> ask;
        std::string winner;  // the scene active once the newer request is through
        bool building;       // the newer request is itself a background load
    };
    // reloadScene is asked for from outside a step here, so it means the running scene "Old" and
    // not the one being built.
    const Case cases[] = {
        {"loadScene", [](World& x) { x.loadScene("Other"); }, "Other", false},
        {"loadSceneNow", [](World& x) { x.loadSceneNow("Other"); }, "Other", false},
        {"reloadScene", [](World& x) { x.reloadScene(); }, "Old", false},
        {"another background load", [](World& x) { x.loadSceneInBackground("Other"); }, "Other",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts again from the same scene with an empty journal and log; otherwise the
        // message of one round would satisfy the check of the next.
        w.loadSceneNow("Old");
        w.frame();
        take();
        w.log().clearRecent();
        const int alive = Probe::alive;
        auto load = w.loadSceneInBackground("New");
        w.runFrames(3);
        ASSERT_TRUE(view.newThing && view.keeper);
        EXPECT_GT(Probe::alive, alive);
        c.ask(w);
        // No frame has run since the request. Even loadScene, which does not switch at once, ends
        // the build straight away.
        EXPECT_TRUE(load->discarded());
        EXPECT_EQ(w.backgroundLoadUnderWay(), c.building);
        EXPECT_FALSE(view.newThing) << "the staged objects went at once";
        EXPECT_FALSE(view.keeper) << "and so did the ones it meant to keep";
        EXPECT_TRUE(logged("Background load of 'New' discarded"));
        // Two frames are enough for every kind of request, including the background load of
        // "Other", which is a scene of a single step.
        w.runFrames(2);
        EXPECT_FALSE(load->done());
        EXPECT_FLOAT_EQ(load->progress(), 0.75f) << "the bar stays where the build stopped";
        EXPECT_EQ(w.activeSceneName(), c.winner);
        EXPECT_EQ(newLines(take()), Lines{}) << "not one hook for a staged object";
        EXPECT_EQ(w.findByName("New Keeper"), nullptr);
        // The discarded objects left no camera behind.
        EXPECT_EQ(w.graphics().cameras().size(), c.winner == "Old" ? 1u : 0u);
    }
}

TEST_F(BackgroundLoad, TheSameBackgroundLoadAskedForAgainStartsOver) {
    auto first = w.loadSceneInBackground("New");
    w.runFrames(2);
    // A Ref of its own, because the second build writes its new object over view.newThing.
    Ref<Object> firstThing = view.newThing;
    auto second = w.loadSceneInBackground("New");
    EXPECT_TRUE(first->discarded());
    EXPECT_FALSE(firstThing);
    EXPECT_FLOAT_EQ(second->progress(), 0);
    // All four steps run again; the two that the first build had done are not carried over.
    w.runFrames(4);
    EXPECT_TRUE(second->done());
    EXPECT_FALSE(first->done());
    EXPECT_EQ(w.findAll<Camera>().size(), 1u) << "one build's objects, not two";
}

TEST_F(BackgroundLoad, ABackgroundLoadTakesThePlaceOfALoadAskedForEarlierInTheFrame) {
    // Only a request at this point, since loadScene leaves the switch for later in the frame. The
    // background load asked for next takes it back.
    w.loadScene("Other");
    auto load = w.loadSceneInBackground("New");
    w.frame();
    // After a whole frame "Old" is still running, so the earlier request really is gone and not
    // just late. Three more frames finish the four steps.
    EXPECT_EQ(w.activeSceneName(), "Old");
    EXPECT_TRUE(logged("gives way to the background load of 'New'"));
    w.runFrames(3);
    EXPECT_TRUE(load->done());
}

TEST_F(BackgroundLoad, AStepThatAsksForALoadEndsItsOwnBuild) {
    struct Case {
        const char* name;
        std::function<void(World&)> ask;
        std::string activeAfterThatFrame;
        bool otherBuilding;  // "Other" is then being built in the background
    };
    // Inside a step the active scene is the one being built, so reloadScene there means "Steps"
    // and not "Old". That makes it the one case that ends with "Steps" active.
    const Case cases[] = {
        {"loadScene", [](World& x) { x.loadScene("Other"); }, "Other", false},
        {"loadSceneNow", [](World& x) { x.loadSceneNow("Other"); }, "Other", false},
        {"reloadScene (of the scene it builds)", [](World& x) { x.reloadScene(); }, "Steps", false},
        {"loadSceneInBackground", [](World& x) { x.loadSceneInBackground("Other"); }, "Old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.loadSceneNow("Old");
        w.frame();
        take();
        Ref<Object> made;
        // Without this the reload would run the asking step again, which would ask for another
        // reload, and so on without end.
        bool askedOnce = false;
        // Registered again in every round, because the steps refer to that round's made, askedOnce
        // and c.
        w.scenes().addInSteps("Steps", [&](SceneSteps& s) {
            s.add([&](World& x) {
                Object& o = x.create("Made");
                o.add<Probe>("new-made");
                made = Ref<Object>(o);
            });
            s.add([&](World& x) {
                if (askedOnce) return;
                askedOnce = true;
                c.ask(x);
                // The step goes on with its objects after asking.
                made->add<Probe>("new-made-later");
            });
            s.add([](World& x) { x.create("Third"); });
        });
        auto load = w.loadSceneInBackground("Steps");
        w.frame();
        EXPECT_TRUE(made);
        // The first frame ran the step that makes the object, and this one runs the step that
        // asks. The third step must not follow as part of the same build.
        w.frame();  // the step that asks
        EXPECT_TRUE(load->discarded());
        EXPECT_EQ(w.activeSceneName(), c.activeAfterThatFrame);
        EXPECT_EQ(w.backgroundLoadUnderWay(), c.otherBuilding);
        // The journal is checked only where "Steps" was given up. In the reload case its objects
        // come alive properly and their hooks do run.
        if (c.activeAfterThatFrame != "Steps") {
            EXPECT_FALSE(made);
            EXPECT_EQ(newLines(take()), Lines{});
            EXPECT_EQ(w.findByName("Third"), nullptr) << "no step ran after the one that asked";
        } else {
            EXPECT_NE(w.findByName("Third"), nullptr) << "built again, all at once";
        }
        if (c.otherBuilding) {
            // "Other" has one step, so a single further frame builds it and switches to it.
            w.frame();
            EXPECT_EQ(w.activeSceneName(), "Other");
        }
    }
}

TEST_F(BackgroundLoad, ASceneOfNoStepsSwitchesAtTheEndOfTheFirstFrame) {
    w.scenes().addInSteps("Empty", [](SceneSteps&) {});
    auto load = w.loadSceneInBackground("Empty");
    EXPECT_EQ(load->stepsTotal(), 0u);
    // With no steps there is nothing to divide by. Progress reads 0 until the switch and 1 after
    // it, and the switch still waits for the end of a frame.
    EXPECT_FLOAT_EQ(load->progress(), 0);
    w.frame();
    EXPECT_TRUE(load->done());
    EXPECT_FLOAT_EQ(load->progress(), 1);
    EXPECT_EQ(w.activeSceneName(), "Empty");
    EXPECT_TRUE(w.sceneRoots().empty());
    // The scene brought nothing, but the object kept from before is still there.
    EXPECT_EQ(w.persistentRoots().size(), 1u);
}

TEST_F(BackgroundLoad, AnUnknownSceneIsAnErrorAndLeavesABuildUnderWayAlone) {
    auto load = w.loadSceneInBackground("New");
    w.frame();
    // A name that is not registered gives a null load, so callers have to check before they use
    // it. The build of "New" is not touched and finishes after its remaining three frames.
    EXPECT_EQ(w.loadSceneInBackground("Nope"), nullptr);
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Error);
    EXPECT_NE(w.log().recent().back().message.find("Nope"), std::string::npos);
    EXPECT_FALSE(load->discarded());
    w.runFrames(3);
    EXPECT_TRUE(load->done());
}

TEST_F(BackgroundLoad, TheRunningSceneGoesOnWhileTheOtherBuilds) {
    // Good only while "Old" runs. The test stops after three of the four steps, so the object is
    // still there for the last checks.
    Probe& old = *w.findByName("Old Thing")->get<Probe>();
    int ticks = 0;
    old.startRoutine(old.everyFrame(&ticks));
    int clicks = 0;
    w.findByName("Old Panel")->get<Button>()->onClick().addListener([&] { ++clicks; });
    const int framesBefore = old.frames;
    auto load = w.loadSceneInBackground("New");
    w.input().queueTap({50, 50});
    w.runFrames(3);
    EXPECT_EQ(old.frames - framesBefore, 3);
    // One tick when the routine was started and one for each of the three frames.
    EXPECT_EQ(ticks, 1 + 3);
    EXPECT_EQ(clicks, 1) << "the running scene's UI takes the pointer";
    EXPECT_FALSE(load->done());
}

TEST_F(BackgroundLoad, RoutinesAndDelayedCallsABuildStartsWaitForTheSwitch) {
    int ticks = 0;
    int calls = 0;
    w.scenes().addInSteps("Timed", [&](SceneSteps& s) {
        s.add([&](World& x) {
            Probe& p = x.create("Timer").add<Probe>("new-timer");
            p.startRoutine(p.everyFrame(&ticks));
            // With a delay of 0 the call is due at once, so only the staging can hold it back
            // until the switch.
            p.invoke("Call", 0, [&] { ++calls; });
        });
        // Two empty steps keep the timer staged for two more frames, in which neither the routine
        // nor the call may move on.
        s.add([](World&) {});
        s.add([](World&) {});
    });
    auto load = w.loadSceneInBackground("Timed");
    w.runFrames(3);
    ASSERT_TRUE(load->done());
    EXPECT_EQ(ticks, 1) << "only its start, inside the step";
    EXPECT_EQ(calls, 0);
    // The first frame after the switch: the routine goes on where it waited, and the delayed call
    // comes exactly once.
    w.frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(BackgroundLoad, LightingGravityAndSelectionABuildSetsTakeEffectAtTheSwitch) {
    const Vec3 gravity = w.physics().gravity();
    // A copy and not a reference, so that it still holds the old values after the switch.
    const Lighting lighting = w.graphics().lighting();
    Object* selected = w.findByName("Old Panel");
    w.ui().eventSystem().setSelected(selected);
    Lighting seenInStep;
    w.scenes().addInSteps("Lit", [&](SceneSteps& s) {
        s.add([&](World& x) {
            x.graphics().lighting().sunIntensity = 0.25f;
            x.physics().setGravity({0, -1, 0});
            Object& b = x.create("Default Button");
            x.ui().eventSystem().setSelected(&b);
        });
        s.add([&](World& x) {
            // Between the two steps the running scene had its own settings back, so this shows
            // that the build's values are kept for it and return with the next step.
            seenInStep = x.graphics().lighting();
            EXPECT_EQ(x.physics().gravity(), Vec3(0, -1, 0)) << "the build sees its own";
            EXPECT_EQ(x.ui().eventSystem().currentSelected()->name(), "Default Button");
        });
    });
    auto load = w.loadSceneInBackground("Lit");
    w.frame();
    // Looked at after the first step has set all three things: none of them may show in the
    // running scene yet.
    EXPECT_EQ(w.graphics().lighting(), lighting);
    EXPECT_EQ(w.physics().gravity(), gravity);
    EXPECT_EQ(w.ui().eventSystem().currentSelected().get(), selected);
    w.frame();
    ASSERT_TRUE(load->done());
    EXPECT_FLOAT_EQ(seenInStep.sunIntensity, 0.25f);
    EXPECT_FLOAT_EQ(w.graphics().lighting().sunIntensity, 0.25f);
    EXPECT_EQ(w.physics().gravity(), Vec3(0, -1, 0));
    // The selection made during the build is an object that was staged then; after the switch it
    // is the very object that a find by name gives.
    EXPECT_EQ(w.ui().eventSystem().currentSelected().get(), w.findByName("Default Button"));
}

TEST_F(BackgroundLoad, LightingALiveSceneChangesDuringABuildThatLeavesItAloneStays) {
    w.scenes().addInSteps("Reads", [](SceneSteps& s) {
        // Step one of "Lit" in the test above writes through this same accessor, so merely calling
        // it must not count as setting the light.
        s.add([](World& x) { (void)x.graphics().lighting().sunIntensity; });
        s.add([](World&) {});
    });
    auto load = w.loadSceneInBackground("Reads");
    w.frame();
    w.graphics().lighting().sunIntensity = 3;  // the running scene, between the steps
    w.frame();
    ASSERT_TRUE(load->done());
    // Had the read counted as a change, the switch would have put back the value from the time of
    // the step and lost the 3.
    EXPECT_FLOAT_EQ(w.graphics().lighting().sunIntensity, 3);
}

TEST_F(BackgroundLoad, AnEventOfTheRunningSceneSkipsATargetThatIsStillStaged) {
    // A step wires the kept button's click to one of its own objects.
    Object& keptCanvas = w.create("Kept Canvas");
    // The 20 puts it above the other canvases, so the taps land on the kept button and not on the
    // panel of the running scene below it.
    keptCanvas.add<Canvas>(20);
    Button& kept = uiElement(w, "Kept Button", keptCanvas, {0, 0, 100, 100}).add<Button>();
    w.keepAcrossLoads(keptCanvas);
    Ref<Probe> target;
    w.scenes().addInSteps("Wired", [&](SceneSteps& s) {
        s.add([&](World& x) {
            Probe& p = x.create("Target").add<Probe>("new-target");
            // The running scene's objects are hidden from a step and kept ones are not, so the
            // first button found is the kept one.
            x.findFirst<Button>()->onClick().add(p, &Probe::hit);
            target = Ref<Probe>(p);
        });
        s.add([](World&) {});
        s.add([](World&) {});
    });
    auto load = w.loadSceneInBackground("Wired");
    w.frame();
    ASSERT_TRUE(target);
    int clicks = 0;
    // Counts the clicks themselves. Without it, zero hits on the target could also mean that the
    // tap never arrived.
    kept.onClick().addListener([&] { ++clicks; });
    w.input().queueTap({50, 50});
    w.frame();  // the press
    w.frame();  // the release and the click, then the last step and the switch
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(target->hits, 0);
    ASSERT_TRUE(load->done());
    // The same tap once more, after the switch: the kept button and its connection have come
    // through it, and the target now hears the click.
    w.input().queueTap({50, 50});
    w.runFrames(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(target->hits, 1);
}

TEST_F(BackgroundLoad, AStepReachesItsOwnStagedTargetsThroughAnEvent) {
    Ref<Probe> target;
    // Starts at -1, so a step that never ran cannot be mistaken for one that ran without a hit.
    int hitsInStep = -1;
    w.scenes().addInSteps("Raised", [&](SceneSteps& s) {
        s.add([&](World& x) {
            Probe& p = x.create("Target").add<Probe>("new-target");
            x.create("Button").add<Button>().onClick().add(p, &Probe::hit);
            target = Ref<Probe>(p);
        });
        s.add([&](World& x) {
            // The button and its target are both staged here. The event still gets through because
            // it is raised from inside the build they belong to.
            x.findFirst<Button>()->onClick().raise();
            hitsInStep = target->hits;
        });
    });
    w.loadSceneInBackground("Raised");
    w.runFrames(2);
    EXPECT_EQ(hitsInStep, 1) << "as under loadSceneNow, a build may raise its own events";
}

namespace {
// A service of every scene: the first one is kept across loads, later copies remove themselves.
struct Service : ComponentOf<Service> {
    struct Statics {
        Ref<Service> instance;
    };
    void onCreate() override {
        // A reference, so that the assignment below stores the service in the class state itself
        // and not in a local copy.
        Ref<Service>& instance = classState<Statics>().instance;
        if (instance) {
            // This removes the object that the running code belongs to, so the hook has to return
            // at once and touch none of its members.
            world().destroyNow(object());
            return;
        }
        instance = Ref<Service>(*this);
        world().keepAcrossLoads(object());
    }
};
}  // namespace

TEST_F(BackgroundLoad, AServiceEverySceneBringsStaysTheFirstOneAfterTheSwitch) {
    auto withService = [](World& x) { x.create("Service").add<Service>(); };
    w.scenes().add("Served", withService);
    w.scenes().addInSteps("Served Too", [&](SceneSteps& s) {
        // onCreate of a staged object waits for the switch, so the second service finds the first
        // one only then and removes itself at that point.
        s.add(withService);
        s.add([](World&) {});
    });
    w.loadSceneNow("Served");
    // Remembered as an address, to show later that the same object is still in place and not a new
    // one that took over.
    Service* first = classState<Service::Statics>().instance.get();
    ASSERT_NE(first, nullptr);
    auto load = w.loadSceneInBackground("Served Too");
    w.frame();
    EXPECT_EQ(w.findAll<Service>(), std::vector<Service*>{first}) << "the staged copy is unseen";
    w.frame();
    ASSERT_TRUE(load->done());
    EXPECT_EQ(classState<Service::Statics>().instance.get(), first);
    EXPECT_EQ(w.findAll<Service>(), std::vector<Service*>{first});
}

TEST(BackgroundLoadTeardown, AWorldDestroyedMidBuildLeavesNothingBehind) {
    Lines journal;
    g_journal = &journal;
    const int alive = Probe::alive;
    StepView view;
    // Held outside the block, so the load can still be asked how it ended once its World is gone.
    std::shared_ptr<const SceneLoad> load;
    {
        World w;
        w.scenes().add("Old", buildOld);
        w.scenes().addInSteps("New", [&](SceneSteps& s) { newSteps(s, view); });
        w.loadSceneNow("Old");
        w.frame();
        load = w.loadSceneInBackground("New");
        w.runFrames(3);
        // From here on only the teardown writes to the journal. Lines of the old scene are allowed
        // in it, lines of staged probes are not.
        journal.clear();
    }
    // Covers the probes of both scenes, staged and running, and the kept and spawned ones too.
    EXPECT_EQ(Probe::alive, alive);
    EXPECT_FALSE(load->done());
    EXPECT_TRUE(load->discarded());
    for (const auto& line : journal) EXPECT_NE(line.rfind("new-", 0), 0u) << line;
    // Cleared before the local journal goes out of scope, so that probes in later tests do not
    // write to it.
    g_journal = nullptr;
}
