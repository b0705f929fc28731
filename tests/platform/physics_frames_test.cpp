// Static colliders follow their objects by reported moves, not by polling, and those under a
// top-level object that moves or turns as a whole move as one with it: a ray cast right after
// a move sees it, a turned holder's colliders are hit and trigger where they are now, and from
// its first turn on, a turn of the holder is one reported move however many colliders it has.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// A holder (top-level) with segments along +x, each with a box on a child "branch".
struct Line {
    Object* holder = nullptr;
    std::vector<Object*> branches;
};

Line makeLine(World& w, int segments) {
    Line line;
    line.holder = &w.create("holder");
    for (int i = 0; i < segments; ++i) {
        Object& segment = w.create("segment " + std::to_string(i), line.holder);
        segment.setLocalPosition({float(2 * i + 2), 0, 0});
        Object& branch = w.create("branch " + std::to_string(i), &segment);
        branch.setLocalPosition({0, 1, 0});  // on top of the segment
        branch.add<BoxCollider>(Vec3(0.5f, 1, 0.5f));
        line.branches.push_back(&branch);
    }
    return line;
}

// What a downward ray over x finds.
Object* hitFromAbove(World& w, float x) {
    const auto hit = w.physics().raycast({x, 10, 0}, {0, -1, 0});
    return hit ? hit->object.get() : nullptr;
}

}  // namespace

TEST(PhysicsFrames, AMovedChildColliderIsFoundByTheNextRayCast) {
    World w;
    Line line = makeLine(w, 4);
    w.runFrames(2);
    ASSERT_EQ(hitFromAbove(w, 4), line.branches[1]);

    // Moved inside the hierarchy, with no physics step before the cast.
    line.branches[1]->setLocalPosition({0.5f, 1, 3});
    EXPECT_EQ(hitFromAbove(w, 4), nullptr);
    const auto hit = w.physics().raycast({4.5f, 10, 3}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), line.branches[1]);
    EXPECT_NEAR(hit->distance, 10 - 1.5f, 1e-4f);

    // A segment moved carries its branch.
    line.branches[2]->parent()->setLocalPosition({20, 0, 0});
    EXPECT_EQ(hitFromAbove(w, 6), nullptr);
    EXPECT_EQ(hitFromAbove(w, 20), line.branches[2]);
}

TEST(PhysicsFrames, ATurnedHolderIsHitWhereItsCollidersAreNow) {
    World w;
    Line line = makeLine(w, 5);
    w.runFrames(2);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(hitFromAbove(w, float(2 * i + 2)), line.branches[i]);

    // A quarter turn about the line (+x): the branches on top now point along +z.
    line.holder->rotate({90, 0, 0});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float x = float(2 * i + 2);
        EXPECT_EQ(hitFromAbove(w, x), nullptr);
        const Vec3 now = line.branches[i]->position();
        EXPECT_TRUE(near(now, Vec3(x, 0, 1), 1e-4f));
        const auto hit = w.physics().raycast({x, 0, 10}, {0, 0, -1});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), line.branches[i]);
        EXPECT_NEAR(hit->distance, 10 - 1.5f, 1e-4f);  // the box's long side turned to z
        EXPECT_TRUE(near(hit->normal, Vec3(0, 0, 1), 1e-4f));
    }

    // The holder moved as a whole, and a static cast sees the same.
    line.holder->setPosition({0, -5, 0});
    const auto wall = w.physics().raycastStatic({6, -5, 10}, {0, 0, -1});
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->object.get(), line.branches[2]);
}

TEST(PhysicsFrames, ATurnOfTheHolderIsOneReportedMove) {
    World w;
    Line line = makeLine(w, 50);
    w.runFrames(2);
    std::vector<Handle> moved;
    // Still, each collider is on its own; the first turn of the whole makes the line's frame.
    line.holder->rotate({10, 0, 0});
    ASSERT_TRUE(hitFromAbove(w, 2));  // the cast takes every move reported so far
    moved = w.takeMovedObjects();
    ASSERT_TRUE(moved.empty());

    line.holder->rotate({10, 0, 0});
    moved = w.takeMovedObjects();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], line.holder->handle());

    // A move inside the hierarchy is the moved object's alone.
    line.branches[7]->parent()->setLocalPosition({100, 0, 0});
    moved = w.takeMovedObjects();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], line.branches[7]->handle());
}

TEST(PhysicsFrames, CollidersLeavingAFrameLeaveTheOthersWhereTheyAre) {
    World w;
    Line line = makeLine(w, 6);
    w.runFrames(2);
    // The second, then the last, then the first go: every other one stays where it was.
    for (int gone : {1, 5, 0}) {
        w.destroy(*line.branches[std::size_t(gone)]);
        line.branches[std::size_t(gone)] = nullptr;
        w.frame();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::to_string(gone) + " gone, looking at " + std::to_string(i));
            EXPECT_EQ(hitFromAbove(w, float(2 * i + 2)), line.branches[std::size_t(i)]);
        }
    }
    // A new one joins the same frame and turns with it.
    Object& late = w.create("late", line.branches[2]->parent());
    late.setLocalPosition({0, -1, 0});
    late.add<SphereCollider>(0.3f);
    line.holder->rotate({180, 0, 0});
    EXPECT_EQ(hitFromAbove(w, 6), &late);
    EXPECT_EQ(w.physics().colliderCount(), 4u);
}

TEST(PhysicsFrames, ATurningHoldersBranchesStillTriggerTheRunner) {
    struct Hits : ComponentOf<Hits> {
        std::shared_ptr<std::vector<std::string>> log;
        void onTriggerBegin(Collider& other) override {
            log->push_back("begin " + other.object().name());
        }
        void onTriggerEnd(Collider& other) override {
            log->push_back("end " + other.object().name());
        }
    };
    World w;
    auto log = std::make_shared<std::vector<std::string>>();
    Line line = makeLine(w, 3);
    for (Object* b : line.branches) b->get<BoxCollider>()->isTrigger = true;
    // The runner stands beside the middle segment, where its branch swings after a quarter.
    Object& runner = w.create("runner");
    runner.setPosition({4, 0, -1.2f});
    runner.add<Body>().kinematic = true;
    runner.add<SphereCollider>(0.3f).isTrigger = true;
    runner.add<Hits>().log = log;
    w.runFrames(5);
    EXPECT_TRUE(log->empty());

    // Turned in steps over several frames, as the line turns in play.
    for (int i = 0; i < 9; ++i) {
        line.holder->rotate({-10, 0, 0});
        w.frame();
    }
    w.runFrames(3);
    EXPECT_EQ(*log, (std::vector<std::string>{"begin branch 1"}));

    for (int i = 0; i < 9; ++i) {
        line.holder->rotate({10, 0, 0});
        w.frame();
    }
    w.runFrames(3);
    EXPECT_EQ(*log, (std::vector<std::string>{"begin branch 1", "end branch 1"}));
}

TEST(PhysicsFrames, AColliderMovedToAnotherHolderOutlivesItsOldOne) {
    World w;
    Line line = makeLine(w, 3);
    w.runFrames(2);
    line.holder->rotate({90, 0, 0});  // the line moves as one: it has its own frame now
    ASSERT_TRUE(w.physics().raycast({4, 0, 10}, {0, 0, -1}));

    // A branch goes over to a still holder, and the turned one is destroyed in the same frame.
    Object& other = w.create("other");
    other.setPosition({0, 0, 30});
    line.branches[1]->setParent(&other, false);
    w.destroyNow(*line.holder);
    w.frame();
    EXPECT_EQ(w.physics().colliderCount(), 1u);
    EXPECT_EQ(hitFromAbove(w, 4), nullptr);
    const auto hit = w.physics().raycast({0, 10, 30}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), line.branches[1]);

    // The new holder turning carries it along.
    other.rotate({0, 0, 180});
    const auto under = w.physics().raycast({0, -10, 30}, {0, 1, 0});
    ASSERT_TRUE(under);
    EXPECT_EQ(under->object.get(), line.branches[1]);
    EXPECT_NEAR(under->distance, 10 - 1.5f, 1e-4f);
}

// A line that grows at its far end and loses segments at its near end, as in play, with
// parts that move a little (a coin bobbing) and a lot: every part is hit where it is now and
// nowhere else, however its frame's part tree was rebuilt on the way.
TEST(PhysicsFrames, ALineGrownAtOneEndIsHitWhereEveryPartIsNow) {
    World w;
    Line line = makeLine(w, 1);
    w.runFrames(2);
    line.holder->rotate({360, 0, 0});  // the frame exists from here on; the line is upright
    std::vector<Object*> branches = line.branches;
    for (int i = 1; i < 400; ++i) {
        Object& segment = w.create("segment " + std::to_string(i), line.holder);
        segment.setLocalPosition({float(2 * i + 2), 0, 0});
        Object& branch = w.create("branch " + std::to_string(i), &segment);
        branch.setLocalPosition({0, 1, 0});
        branch.add<BoxCollider>(Vec3(0.5f, 1, 0.5f));
        branches.push_back(&branch);
        if (i >= 100) {  // the near end goes as the far end grows
            w.destroy(*branches[std::size_t(i - 100)]->parent());
            branches[std::size_t(i - 100)] = nullptr;
        }
        w.frame();
    }
    // Nudged by less than its box is wide (the bob of a coin), and moved far away.
    Object* nudged = branches[350];
    nudged->setLocalPosition({0.2f, 1, 0});
    Object* moved = branches[360];
    moved->setLocalPosition({0, 1, 8});
    for (std::size_t i = 300; i < branches.size(); ++i) {
        SCOPED_TRACE(i);
        const float x = float(2 * i + 2);
        EXPECT_EQ(hitFromAbove(w, x), branches[i] == moved ? nullptr : branches[i]);
    }
    EXPECT_EQ(hitFromAbove(w, 2 * 350 + 2 - 0.2f), nullptr);  // where the nudged one was
    EXPECT_EQ(hitFromAbove(w, 2 * 350 + 2 + 0.4f), nudged);
    const auto hit = w.physics().raycast({2 * 360 + 2, 10, 8}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), moved);
    EXPECT_EQ(hitFromAbove(w, 2 * 250 + 2), nullptr);  // gone with the near end
    EXPECT_EQ(w.physics().colliderCount(), 100u);
}

// The Bullet objects of a frame's emptied chunks serve the frames made after it, whatever
// those hold: solid parts after triggers block a falling ball, triggers after solid parts let
// it through and tell the runner, and nothing is left where the first line stood.
TEST(PhysicsFrames, ALineMadeAfterAnotherIsSolidOrTriggerAsItsOwnPartsAre) {
    struct Hits : ComponentOf<Hits> {
        std::shared_ptr<std::vector<std::string>> log;
        void onTriggerBegin(Collider& other) override {
            log->push_back("begin " + other.object().name());
        }
    };
    World w;
    auto log = std::make_shared<std::vector<std::string>>();
    // More than one chunk's worth of parts, and turned, so each line has its frame.
    const auto turnedLine = [&](float z, bool triggers) {
        Line line = makeLine(w, 70);
        line.holder->setPosition({0, 0, z});
        for (Object* b : line.branches) b->get<BoxCollider>()->isTrigger = triggers;
        w.runFrames(2);
        line.holder->rotate({360, 0, 0});
        w.frame();
        return line;
    };
    const auto ballDroppedOn = [&](float x, float z) {
        Object& ball = w.create("ball");
        ball.setPosition({x, 6, z});
        ball.add<Body>();
        ball.add<SphereCollider>(0.3f);
        w.runSeconds(1.5);
        const float height = ball.position().y;
        w.destroyNow(ball);
        return height;
    };

    Line first = turnedLine(0, true);
    w.destroyNow(*first.holder);
    w.frame();
    Line solid = turnedLine(20, false);
    EXPECT_NEAR(ballDroppedOn(12, 20), 1.5f + 0.3f, 0.05f) << "lands on the branch top";
    EXPECT_EQ(w.physics().raycast({12, 10, 0}, {0, -1, 0}), std::nullopt);

    w.destroyNow(*solid.holder);
    w.frame();
    Line triggers = turnedLine(40, true);
    Object& runner = w.create("runner");
    runner.setPosition({12, 1, 40});
    runner.add<Body>().kinematic = true;
    runner.add<SphereCollider>(0.3f).isTrigger = true;
    runner.add<Hits>().log = log;
    w.runFrames(3);
    EXPECT_EQ(*log, std::vector<std::string>{"begin branch 5"});
    EXPECT_LT(ballDroppedOn(16, 40), 0.0f) << "falls through a trigger";
    EXPECT_EQ(w.physics().raycast({12, 10, 20}, {0, -1, 0}), std::nullopt);
    EXPECT_EQ(w.physics().colliderCount(), 71u);
}

// A hurdle grows in by its scale: a collider that only changes size keeps its Bullet shape,
// and rays meet it at its new size whether it sits in a frame, stands alone, is a trigger or
// moves with a kinematic body.
TEST(PhysicsFrames, ACollidersNewScaleIsWhereRaysMeetIt) {
    struct Case {
        const char* name;
        bool turnFirst;  // makes the line's frame
        bool trigger;
        bool kinematic;
        bool sphere;
    };
    const Case cases[] = {
        {"in a frame", true, false, false, false},
        {"standing alone", false, false, false, false},
        {"a trigger in a frame", true, true, false, false},
        {"on a kinematic body", false, false, true, false},
        {"a sphere in a frame", true, false, false, true},
        {"a sphere standing alone", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Object& holder = w.create("holder");
        Object& segment = w.create("segment", &holder);
        segment.setLocalPosition({4, 0, 0});
        Object& branch = w.create("branch", &segment);
        branch.setLocalPosition({0, 1, 0});
        Collider* collider = nullptr;
        if (c.sphere)
            collider = &branch.add<SphereCollider>(0.5f);
        else
            collider = &branch.add<BoxCollider>(Vec3(0.5f, 1, 0.5f));
        collider->isTrigger = c.trigger;
        if (c.kinematic) branch.add<Body>().kinematic = true;
        w.runFrames(2);
        if (c.turnFirst) holder.rotate({360, 0, 0});
        const float top = 1.5f;  // a half-height of 0.5 either way
        auto down = [&](float x) { return w.physics().raycast({x, 10, 0}, {0, -1, 0}); };
        ASSERT_TRUE(down(4));
        EXPECT_NEAR(down(4)->distance, 10 - top, 1e-3f);

        // Grown: taller and wider at once, with no step before the casts.
        branch.setLocalScale({4, 2, 4});
        const float grownTop = c.sphere ? 1 + 4 * 0.5f : 1 + 2 * 0.5f;
        auto hit = down(4);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), &branch);
        EXPECT_NEAR(hit->distance, 10 - grownTop, 1e-3f);
        EXPECT_TRUE(down(4.9f));  // within its new width
        w.runFrames(2);
        EXPECT_NEAR(down(4)->distance, 10 - grownTop, 1e-3f);

        // Shrunk below its first size: nothing is met where it reached before.
        branch.setLocalScale({0.5f, 0.5f, 0.5f});
        const float shrunkTop = 1.25f;
        hit = down(4);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 10 - shrunkTop, 1e-3f);
        EXPECT_FALSE(down(4.4f));
        // And it turns with its holder at that size.
        holder.rotate({90, 0, 0});
        const auto side = w.physics().raycast({4, 0, 10}, {0, 0, -1});
        ASSERT_TRUE(side);
        EXPECT_EQ(side->object.get(), &branch);
        EXPECT_NEAR(side->distance, 10 - shrunkTop, 1e-3f);
    }
}
