// World placements kept up to date lazily: a subtree left dirty by one move is passed over by
// the next, yet every object reads where it is now, its version changes with every move above
// it, and every watcher below is still told.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/world.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// root > mid > leaf > tip, each a little off its parent so that turns show.
struct Chain {
    Object* root;
    Object* mid;
    Object* leaf;
    Object* tip;

    explicit Chain(World& w) {
        root = &w.create("root");
        mid = &w.create("mid", root);
        leaf = &w.create("leaf", mid);
        tip = &w.create("tip", leaf);
        mid->setLocalPosition({0, 1, 0});
        leaf->setLocalPosition({2, 0, 0});
        tip->setLocalPosition({0, 0, 3});
    }
    Object* at(int level) const {
        Object* const levels[] = {root, mid, leaf, tip};
        return levels[level];
    }
};

struct Change {
    const char* what;
    int level;
    void (*apply)(Object&);
};

const Change kChanges[] = {
    {"root turns", 0,
     [](Object& o) {
         o.rotate({0, 90, 0});
     }},
    {"root slides", 0,
     [](Object& o) {
         o.translate({5, 0, 0});
     }},
    {"mid turns", 1,
     [](Object& o) {
         o.rotate({30, 0, 0});
     }},
    {"root turns again", 0,
     [](Object& o) {
         o.rotate({0, 0, 45});
     }},
    {"leaf grows", 2,
     [](Object& o) {
         o.setLocalScale({2, 2, 2});
     }},
    {"root turns a third time", 0,
     [](Object& o) {
         o.rotate({0, 90, 0});
     }},
    {"mid slides", 1,
     [](Object& o) {
         o.setLocalPosition({1, 1, 1});
     }},
    {"root placed", 0,
     [](Object& o) {
         o.setPositionAndRotation({0, 0, 9}, Quat(1, 0, 0, 0));
     }},
};

std::vector<Handle> moved(World& w, MoveWatch who) {
    return w.takeMovedObjects(who);
}

bool told(const std::vector<Handle>& list, const Object& o) {
    return std::find(list.begin(), list.end(), o.handle()) != list.end();
}

}  // namespace

TEST(TransformDirty, AnObjectNobodyReadsStillFollowsEveryMoveAboveIt) {
    // The same moves on two chains: one whose tip is read after every move (so nothing is
    // ever left dirty), and one whose tip is read only at checkpoints.
    World w;
    Chain readAlways(w);
    Chain readSeldom(w);
    std::uint64_t lastVersion = readSeldom.tip->transformVersion();
    int sinceCheck = 0;
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        c.apply(*readAlways.at(c.level));
        c.apply(*readSeldom.at(c.level));
        (void)readAlways.tip->position();
        // Every move above the tip changes its version, read or not.
        const std::uint64_t version = readSeldom.tip->transformVersion();
        EXPECT_NE(version, lastVersion);
        lastVersion = version;
        if (++sinceCheck < 3) continue;
        sinceCheck = 0;
        EXPECT_TRUE(near(readSeldom.tip->position(), readAlways.tip->position()));
        EXPECT_TRUE(near(readSeldom.leaf->position(), readAlways.leaf->position()));
        EXPECT_TRUE(near(readSeldom.tip->forward(), readAlways.tip->forward()));
    }
    EXPECT_TRUE(near(readSeldom.tip->position(), readAlways.tip->position()));
    EXPECT_TRUE(near(readSeldom.mid->position(), readAlways.mid->position()));
}

TEST(TransformDirty, AVersionStaysPutWhenNothingAboveMoves) {
    World w;
    Chain chain(w);
    const std::uint64_t tip = chain.tip->transformVersion();
    const std::uint64_t mid = chain.mid->transformVersion();
    (void)chain.tip->position();
    chain.tip->setLocalPosition({0, 0, 4});  // below mid: mid is where it was
    EXPECT_EQ(chain.mid->transformVersion(), mid);
    EXPECT_NE(chain.tip->transformVersion(), tip);

    // A new parent is a new placement, even one whose own version is older.
    Object& old = w.create("old");
    const std::uint64_t beforeReparent = chain.tip->transformVersion();
    chain.tip->setParent(&old, false);
    EXPECT_NE(chain.tip->transformVersion(), beforeReparent);
}

TEST(TransformDirty, WatchersBelowADirtySubtreeAreToldOfEveryMove) {
    World w;
    Chain chain(w);
    Object& sideLeaf = w.create("side", chain.mid);
    chain.tip->addTransformWatcher(MoveWatch::Physics);
    sideLeaf.addRelativeTransformWatcher(MoveWatch::Graphics);
    moved(w, MoveWatch::Physics);
    moved(w, MoveWatch::Graphics);

    // Nothing is read between the moves, so mid, leaf and tip stay dirty throughout.
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        chain.root->rotate({0, 90, 0});
        EXPECT_TRUE(told(moved(w, MoveWatch::Physics), *chain.tip));
        // A relative watcher does not hear of the top-level object turning.
        EXPECT_TRUE(moved(w, MoveWatch::Graphics).empty());
    }
    chain.mid->rotate({10, 0, 0});
    EXPECT_TRUE(told(moved(w, MoveWatch::Physics), *chain.tip));
    EXPECT_TRUE(told(moved(w, MoveWatch::Graphics), sideLeaf));
    chain.mid->rotate({10, 0, 0});
    EXPECT_TRUE(told(moved(w, MoveWatch::Physics), *chain.tip));
    EXPECT_TRUE(told(moved(w, MoveWatch::Graphics), sideLeaf));

    // Once the watchers are gone, moves tell nobody.
    chain.tip->removeTransformWatcher(MoveWatch::Physics);
    sideLeaf.removeRelativeTransformWatcher(MoveWatch::Graphics);
    chain.root->rotate({0, 90, 0});
    chain.mid->rotate({10, 0, 0});
    EXPECT_TRUE(moved(w, MoveWatch::Physics).empty());
    EXPECT_TRUE(moved(w, MoveWatch::Graphics).empty());
}

TEST(TransformDirty, WatchersAreCountedWhereTheyAreAfterReparentingAndDestruction) {
    World w;
    Object& a = w.create("a");
    Object& aChild = w.create("aChild", &a);
    Object& b = w.create("b");
    Object& bChild = w.create("bChild", &b);
    Object& watched = w.create("watched", &aChild);
    watched.addTransformWatcher(MoveWatch::Physics);
    a.rotate({0, 90, 0});
    b.rotate({0, 90, 0});  // both subtrees dirty now
    moved(w, MoveWatch::Physics);

    watched.setParent(&bChild);  // reads bChild's placement, so bChild is clean again
    moved(w, MoveWatch::Physics);
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        a.rotate({0, 90, 0});
        EXPECT_FALSE(told(moved(w, MoveWatch::Physics), watched));
        b.rotate({0, 90, 0});  // the second time, all of b's subtree is dirty
        EXPECT_TRUE(told(moved(w, MoveWatch::Physics), watched));
    }

    // A destroyed watched subtree takes its count with it: b's other children are passed
    // over again, and a new watcher under b is told as before.
    w.destroyNow(bChild);
    b.rotate({0, 90, 0});
    EXPECT_TRUE(moved(w, MoveWatch::Physics).empty());
    Object& fresh = w.create("fresh", &b);
    Object& freshChild = w.create("freshChild", &fresh);
    freshChild.addTransformWatcher(MoveWatch::Physics);
    for (int turn = 0; turn < 2; ++turn) {
        b.rotate({0, 90, 0});
        EXPECT_TRUE(told(moved(w, MoveWatch::Physics), freshChild));
    }
    w.frame();  // the graveyard goes
    b.rotate({0, 90, 0});
    EXPECT_TRUE(told(moved(w, MoveWatch::Physics), freshChild));
}
