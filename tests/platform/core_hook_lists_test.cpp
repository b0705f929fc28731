// The repeating hooks (frame, physics step, GUI) visit only the components of classes that
// have them, in creation order, and the lists behave while they are being walked: a hook that
// disables, destroys, enables or spawns another component mid-pass sees what it did before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace tl;

namespace {

using Journal = std::vector<std::string>;

// No repeating hook at all: it must leave every list.
struct Marker : ComponentOf<Marker> {};

// A frame hook that writes its name, then does what the test asks of it.
struct Actor : ComponentOf<Actor> {
    Journal* journal = nullptr;
    std::string name;
    std::function<void(Actor&)> act;  // once, on its first frame
    void onFrame() override {
        if (journal) journal->push_back(name);
        if (auto a = std::exchange(act, nullptr)) a(*this);
    }
};

// A physics-step hook only.
struct Stepper : ComponentOf<Stepper> {
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

Actor& addActor(World& w, Journal& journal, const std::string& name) {
    Actor& a = w.create(name).add<Actor>();
    a.journal = &journal;
    a.name = name;
    return a;
}

}  // namespace

TEST(HookLists, AClassWithoutAHookLeavesItsListAndCopiesNeverJoin) {
    World w(WorldOptions::quiet());
    for (int i = 0; i < 50; ++i) w.create("marker " + std::to_string(i)).add<Marker>();
    Journal journal;
    addActor(w, journal, "actor");
    Stepper& stepper = w.create("stepper").add<Stepper>();
    // Before the first pass nothing is known about the classes.
    EXPECT_EQ(w.hookListSize(World::Hook::Frame), 52u);

    w.runFrames(3);
    EXPECT_EQ(w.hookListSize(World::Hook::Frame), 1u);        // the actor
    EXPECT_EQ(w.hookListSize(World::Hook::PhysicsStep), 1u);  // the stepper
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_GT(stepper.steps, 0);

    // Spawned copies and new ones of a class known to lack a hook never join its list.
    Object& source = w.create("source");
    source.add<Marker>();
    for (int i = 0; i < 10; ++i) w.spawn(source);
    w.create("late").add<Marker>();
    EXPECT_EQ(w.hookListSize(World::Hook::Frame), 1u);
    EXPECT_EQ(w.hookListSize(World::Hook::Gui), 0u);
    w.frame();
    EXPECT_EQ(journal.size(), 4u);
}

TEST(HookLists, ChangesMadeWhileTheFramePassRunsActAsTheyDidBefore) {
    struct Case {
        const char* what;
        std::function<void(World&, Actor& first, Actor& later)> act;
        Journal firstFrame, secondFrame;
    };
    const Case cases[] = {
        {"disabling a later one skips it this frame",
         [](World&, Actor&, Actor& later) { later.setEnabled(false); },
         {"first", "middle"},
         {"first", "middle"}},
        {"deactivating a later one's object skips it",
         [](World&, Actor&, Actor& later) { later.object().setActive(false); },
         {"first", "middle"},
         {"first", "middle"}},
        {"destroying a later one now skips it for good",
         [](World& w, Actor&, Actor& later) { w.destroyNow(later.object()); },
         {"first", "middle"},
         {"first", "middle"}},
        {"a deferred destroy lets it run this frame",
         [](World& w, Actor&, Actor& later) { w.destroy(later.object()); },
         {"first", "middle", "later"},
         {"first", "middle"}},
        {"destroying itself now ends only its own call",
         [](World& w, Actor& first, Actor&) { w.destroyNow(first.object()); },
         {"first", "middle", "later"},
         {"middle", "later"}},
        {"a spawned one starts on the next frame, at the end of the order",
         [](World& w, Actor& first, Actor&) {
             Object& copy = w.spawn(first.object());
             copy.get<Actor>()->name = "copy";
         },
         {"first", "middle", "later"},
         {"first", "middle", "later", "copy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(WorldOptions::quiet());
        Journal journal;
        Actor& first = addActor(w, journal, "first");
        addActor(w, journal, "middle");
        Actor& later = addActor(w, journal, "later");
        w.frame();  // every one starts
        journal.clear();
        first.act = [&](Actor& self) { c.act(w, self, later); };
        w.frame();
        EXPECT_EQ(journal, c.firstFrame);
        journal.clear();
        w.frame();
        EXPECT_EQ(journal, c.secondFrame);
    }
}

TEST(HookLists, ReEnablingKeepsTheCreationOrder) {
    World w(WorldOptions::quiet());
    Journal journal;
    Actor& first = addActor(w, journal, "first");
    Actor& second = addActor(w, journal, "second");
    addActor(w, journal, "third");
    w.frame();
    first.setEnabled(false);
    second.object().setActive(false);
    w.frame();
    journal.clear();
    second.object().setActive(true);
    first.setEnabled(true);
    w.frame();
    EXPECT_EQ(journal, (Journal{"first", "second", "third"}));
}
