// Contacts: trigger begin / stay / end, collision begin, which pairs count, and hooks that
// destroy or disable things while contacts are being delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

using namespace tl;

namespace {

using EventLog = std::shared_ptr<std::vector<std::string>>;

// Shared, so that recorders on different objects write into one list and a test can check the
// order between them. It also outlives the objects that write to it.
EventLog makeLog() {
    return std::make_shared<std::vector<std::string>>();
}

long count(const EventLog& log, const std::string& line) {
    return std::count(log->begin(), log->end(), line);
}

// Writes "<own object> <hook> <other object>" for every contact hook.
struct Recorder : ComponentOf<Recorder> {
    explicit Recorder(EventLog l) : log(std::move(l)) {}
    EventLog log;
    std::function<void(Recorder&, Collider&)> onBegin;  // runs after the begin is written
    // Copies of what the hook received, for the details that the text line leaves out.
    std::vector<Collision> collisions;

    void onTriggerBegin(Collider& other) override {
        log->push_back(object().name() + " begin " + other.object().name());
        // Has to come last: the callback may destroy this very object, so nothing of the recorder
        // may be touched afterwards.
        if (onBegin) onBegin(*this, other);
    }
    void onTriggerStay(Collider& other) override {
        log->push_back(object().name() + " stay " + other.object().name());
    }
    void onTriggerEnd(Collider& other) override {
        log->push_back(object().name() + " end " + other.object().name());
    }
    void onCollisionBegin(const Collision& c) override {
        // The other object may be missing from the collision; the line then shows a question mark.
        log->push_back(object().name() + " collision " + (c.object ? c.object->name() : "?"));
        collisions.push_back(c);
    }
};

// Frames until exactly `steps` more physics steps ran (at 1/60 s frames, at most one each).
void stepPhysics(World& w, int steps) {
    const auto target = w.physics().stepCount() + std::uint64_t(steps);
    while (w.physics().stepCount() < target) w.frame();
}

// Default options apart from the echo, for tests that provoke warnings.
WorldOptions quiet() {
    WorldOptions o;
    o.logEcho = false;
    return o;
}

// A moving kinematic trigger ("player") and a static trigger box ("zone") far apart.
struct PlayerAndZone {
    // The zone's faces lie 1 away from the origin and the player has radius 0.5, so with y and z
    // at 0 they overlap while the player's x is below 1.5. The zone is made first, and the tests
    // that compare whole logs expect its line first.
    explicit PlayerAndZone(World& w) {
        Object& z = w.create("zone");
        zoneCollider = &z.add<BoxCollider>(Vec3(2, 2, 2));
        zoneCollider->isTrigger = true;
        z.add<Recorder>(log);
        Object& p = w.create("player");
        p.setPosition({10, 0, 0});
        // Without a body the player would be static, and two static colliders report nothing.
        Body& body = p.add<Body>();
        body.kinematic = true;
        playerCollider = &p.add<SphereCollider>(0.5f);
        playerCollider->isTrigger = true;
        p.add<Recorder>(log);
        zone = &z;
        player = &p;
    }
    // Initialized before the constructor body runs, which is why the recorders made there can
    // already take it.
    EventLog log = makeLog();
    // Plain pointers, which do not notice a destroyed target: a test that destroys one of these
    // must not follow its pointer again.
    Object* zone;
    Object* player;
    BoxCollider* zoneCollider;
    SphereCollider* playerCollider;
};

}  // namespace

TEST(PhysicsContacts, TriggerBeginsOnFirstOverlapStaysEveryLaterStepAndEnds) {
    World w;
    PlayerAndZone s(w);
    stepPhysics(w, 2);
    EXPECT_TRUE(s.log->empty());

    s.player->setPosition({1.2f, 0, 0});  // the sphere reaches into the box by 0.3
    // The step that finds the overlap reports the begin and no stay. Each side hears it once.
    stepPhysics(w, 1);
    EXPECT_EQ(*s.log, (std::vector<std::string>{"zone begin player", "player begin zone"}));

    s.log->clear();
    // Three steps with two sides each make six stay lines and nothing else.
    stepPhysics(w, 3);
    EXPECT_EQ(count(s.log, "zone stay player"), 3);
    EXPECT_EQ(count(s.log, "player stay zone"), 3);
    EXPECT_EQ(s.log->size(), 6u);

    s.log->clear();
    s.player->setPosition({1.6f, 0, 0});  // 0.1 clear of the box
    // The step that finds them apart reports the end in place of a stay.
    stepPhysics(w, 1);
    EXPECT_EQ(*s.log, (std::vector<std::string>{"zone end player", "player end zone"}));
    s.log->clear();
    stepPhysics(w, 2);
    EXPECT_TRUE(s.log->empty());
    EXPECT_EQ(w.physics().contactCount(), 0u);
}

TEST(PhysicsContacts, OverlapMeansTheShapesNotTheirBounds) {
    World w;
    PlayerAndZone s(w);
    // Off the box's corner: the bounding boxes overlap, the shapes do not (0.64 > 0.5).
    s.player->setPosition({1.45f, 1.45f, 0});
    // The corner is at (1, 1), so the centre is 0.45 away on both axes, 0.64 in a straight line.
    // The sphere's bounds still start at 0.95, inside the box.
    stepPhysics(w, 2);
    EXPECT_TRUE(s.log->empty());
    s.player->setPosition({1.3f, 1.3f, 0});  // 0.42 from the corner
    stepPhysics(w, 1);
    EXPECT_EQ(count(s.log, "player begin zone"), 1);
}

TEST(PhysicsContacts, OverlapEndsOnTheFirstStepTheShapesPart) {
    // Bullet keeps contact points across steps; sliding off an edge must not drag the
    // overlap on. Over the box's top edge the shapes part once x passes 1.4.
    for (bool capsule : {false, true}) {
        SCOPED_TRACE(capsule ? "capsule" : "sphere");
        World w;
        PlayerAndZone s(w);
        if (capsule) {
            // Swaps the sphere for a capsule of the same radius, so the same parting point holds.
            // The stored collider pointer must not be used after this.
            w.destroyNow(*s.playerCollider);
            s.player->add<CapsuleCollider>(0.5f, 2.0f, 2).isTrigger = true;
        }
        s.player->setPosition({1.3f, 1.3f, 0});
        stepPhysics(w, 1);
        ASSERT_EQ(count(s.log, "player begin zone"), 1);
        int stepsAfterClear = 0;
        // The centre is 0.3 above the top face, so the gap to the edge reaches the radius of 0.5
        // when x is 0.4 past it, at 1.4. Small moves of 0.004 make a late end show up as extra
        // steps.
        for (float x = 1.3f; x < 1.8f && count(s.log, "player end zone") == 0; x += 0.004f) {
            s.player->setPosition({x, 1.3f, 0});
            stepPhysics(w, 1);
            // Starts counting slightly past 1.4, so that rounding close to the parting point does
            // not decide the test.
            if (x > 1.402f) ++stepsAfterClear;
        }
        EXPECT_EQ(count(s.log, "player end zone"), 1);
        // One step is allowed, the one that notices the gap. A second would mean that old contact
        // points kept the overlap alive.
        EXPECT_LE(stepsAfterClear, 1);
    }
}

TEST(PhysicsContacts, StayCountsPhysicsStepsNotFrames) {
    World w;
    PlayerAndZone s(w);
    s.player->setPosition({0, 0, 0});
    const auto before = w.physics().stepCount();
    w.runFrames(30);  // half a second: 25 steps of 0.02 s
    const long steps = long(w.physics().stepCount() - before);
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(count(s.log, "player begin zone"), 1);
    // The first of the 25 steps reports the begin, which leaves 24 stays. Counting frames would
    // give 29.
    EXPECT_EQ(count(s.log, "player stay zone"), steps - 1);
}

TEST(PhysicsContacts, TurningParentCarriesChildTriggerIntoAndOutOfContact) {
    World w;
    EventLog log = makeLog();
    Object& parent = w.create("parent");
    Object& child = w.create("child", &parent);
    child.setLocalPosition({3, 0, 0});
    auto& box = child.add<BoxCollider>(Vec3(1, 1, 1));
    box.isTrigger = true;
    child.add<Recorder>(log);

    Object& p = w.create("player");
    p.setPosition({0, 0, 3});
    // Only the player has a body. The child's trigger is static and moves just because its parent
    // turns.
    p.add<Body>().kinematic = true;
    p.add<SphereCollider>(0.4f).isTrigger = true;
    p.add<Recorder>(log);

    stepPhysics(w, 2);
    EXPECT_TRUE(log->empty());

    // Turning by -90 degrees about y takes the child from (3, 0, 0) to (0, 0, 3), right onto the
    // player.
    parent.setEulerAngles({0, -90, 0});
    // Checked first and fatally, so that a wrong rotation is not mistaken for a missed contact.
    ASSERT_LT(glm::length(child.position() - Vec3(0, 0, 3)), 1e-4f);
    stepPhysics(w, 1);
    EXPECT_EQ(count(log, "child begin player"), 1);
    EXPECT_EQ(count(log, "player begin child"), 1);

    // Nobody touches the child itself here either; the collider has to follow its parent's change
    // back out of the overlap.
    parent.setEulerAngles({0, 0, 0});
    stepPhysics(w, 1);
    EXPECT_EQ(count(log, "child end player"), 1);
    EXPECT_EQ(count(log, "player end child"), 1);
}

TEST(PhysicsContacts, ParentScaleGrowsChildCollider) {
    World w;
    EventLog log = makeLog();
    Object& parent = w.create("parent");
    Object& child = w.create("child", &parent);
    child.add<SphereCollider>(0.5f).isTrigger = true;
    child.add<Recorder>(log);
    Object& p = w.create("player");
    p.setPosition({1.5f, 0, 0});
    p.add<Body>().kinematic = true;
    p.add<SphereCollider>(0.2f).isTrigger = true;

    stepPhysics(w, 2);
    EXPECT_TRUE(log->empty());        // 0.5 + 0.2 < 1.5
    // Just one axis is scaled, yet the shape stays a sphere: 0.5 * 3 = 1.5, and with the player's
    // 0.2 that reaches past the distance of 1.5.
    parent.setLocalScale({3, 1, 1});  // the sphere follows its largest axis: radius 1.5
    stepPhysics(w, 1);
    EXPECT_EQ(count(log, "child begin player"), 1);
}

// All three shapes overlap each other from the start, so the silence can come only from the rule
// about static colliders.
TEST(PhysicsContacts, StaticCollidersNeverReportAmongThemselves) {
    World w;
    EventLog log = makeLog();
    Object& a = w.create("a");
    a.add<BoxCollider>(Vec3(2, 2, 2)).isTrigger = true;
    a.add<Recorder>(log);
    Object& b = w.create("b");
    b.setPosition({0.5f, 0, 0});
    b.add<SphereCollider>(1.0f).isTrigger = true;
    b.add<Recorder>(log);
    Object& c = w.create("c");
    c.add<BoxCollider>(Vec3(1, 1, 1));  // solid, inside both
    c.add<Recorder>(log);

    stepPhysics(w, 3);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(w.physics().contactCount(), 0u);

    // The same overlap reports once one side belongs to a body.
    b.add<Body>().kinematic = true;
    // Only pairs that include b may begin now.
    stepPhysics(w, 1);
    EXPECT_EQ(count(log, "a begin b"), 1);
    EXPECT_EQ(count(log, "b begin a"), 1);
    // One trigger in the pair is enough, so the solid c hears the begin as well.
    EXPECT_EQ(count(log, "c begin b"), 1);
    // Neither a nor c has a body, so this pair stays silent although they overlap.
    EXPECT_EQ(count(log, "a begin c"), 0);
}

// Neither side can be pushed by the other, so a solid kinematic body inside a solid wall gives no
// collision and stays where it is.
TEST(PhysicsContacts, KinematicSolidsDoNotCollideWithStaticSolids) {
    World w;
    EventLog log = makeLog();
    Object& wall = w.create("wall");
    wall.add<BoxCollider>(Vec3(2, 2, 2));
    wall.add<Recorder>(log);
    Object& k = w.create("kinematic");
    k.add<Body>().kinematic = true;
    k.add<SphereCollider>(0.5f);
    k.add<Recorder>(log);
    stepPhysics(w, 3);
    EXPECT_TRUE(log->empty());
    EXPECT_LT(glm::length(k.position()), 1e-6f);  // not pushed either
}

TEST(PhysicsContacts, HooksThatDestroyObjectsKeepOtherPairsExactlyOnce) {
    World w;
    EventLog log = makeLog();
    // Creation order fixes the pair order: (P,c1) (P,c2) (P,c3) (Q,c4).
    Object& p = w.create("P");
    p.add<Body>().kinematic = true;
    // Radius 3 covers all three coins, which sit at x = -1, 0 and 1, so their pairs begin in the
    // same step.
    p.add<SphereCollider>(3.0f).isTrigger = true;
    Recorder& pr = p.add<Recorder>(log);
    Object* coins[3];
    Recorder* coinRecorders[3];
    for (int i = 0; i < 3; ++i) {
        Object& c = w.create(std::string("c").append(std::to_string(i + 1)));
        c.setPosition({float(i) - 1, 0, 0});
        c.add<SphereCollider>(0.3f).isTrigger = true;
        coinRecorders[i] = &c.add<Recorder>(log);
        coins[i] = &c;
    }
    Object& q = w.create("Q");
    // Far from P, so this pair has nothing to do with the destroyed objects and shows that the
    // delivery goes on after them.
    q.setPosition({50, 0, 0});
    q.add<Body>().kinematic = true;
    q.add<SphereCollider>(0.5f).isTrigger = true;
    q.add<Recorder>(log);
    Object& c4 = w.create("c4");
    c4.setPosition({50, 0, 0});
    c4.add<BoxCollider>().isTrigger = true;
    c4.add<Recorder>(log);

    // P destroys the other side of its first pair; c2 destroys a third object (c3) whose
    // pair has not been delivered yet.
    Ref<Object> c1(coins[0]), c3(coins[2]);
    // Runs for every begin of P, so it has to pick out c1. At that moment c1 has not yet been told
    // about the pair.
    pr.onBegin = [&](Recorder&, Collider& other) {
        if (&other.object() == c1.get()) w.destroyNow(other.object());
    };
    // Removes an object that is not part of the pair being delivered, while its own pair with P is
    // still waiting.
    coinRecorders[1]->onBegin = [&](Recorder&, Collider&) {
        if (c3) w.destroyNow(*c3);
    };

    stepPhysics(w, 1);
    EXPECT_FALSE(c1.alive());
    EXPECT_FALSE(c3.alive());
    EXPECT_EQ(count(log, "P begin c1"), 1);
    EXPECT_EQ(count(log, "P end c1"), 1);    // the survivor hears that c1 left
    EXPECT_EQ(count(log, "c1 begin P"), 0);  // gone before its turn
    EXPECT_EQ(count(log, "P begin c2"), 1);
    EXPECT_EQ(count(log, "c2 begin P"), 1);
    EXPECT_EQ(count(log, "P begin c3"), 0);  // never began, so no end either
    EXPECT_EQ(count(log, "P end c3"), 0);
    EXPECT_EQ(count(log, "Q begin c4"), 1);
    EXPECT_EQ(count(log, "c4 begin Q"), 1);
    // Begin and end from P for c1, then two begins each for (P, c2) and (Q, c4): six lines, with
    // none for c3.
    EXPECT_EQ(log->size(), 6u);

    log->clear();
    stepPhysics(w, 1);
    // Only the two untouched pairs are left, each side staying once and in creation order. Nothing
    // about c1 or c3 is reported late.
    EXPECT_EQ(*log, (std::vector<std::string>{"P stay c2", "c2 stay P", "Q stay c4", "c4 stay Q"}));
    EXPECT_EQ(w.physics().colliderCount(), 4u);
}

TEST(PhysicsContacts, HookDestroyingItsOwnObjectStopsOnlyItsOwnEvents) {
    World w;
    EventLog log = makeLog();
    Object& p = w.create("P");
    p.add<Body>().kinematic = true;
    p.add<SphereCollider>(2.0f).isTrigger = true;
    Recorder& pr = p.add<Recorder>(log);
    // P goes away inside its very first hook, with a second pair of its own and a foreign pair
    // still to be delivered.
    pr.onBegin = [&](Recorder& self, Collider&) { w.destroyNow(self.object()); };
    for (const char* name : {"a", "b"}) {
        Object& o = w.create(name);
        o.add<SphereCollider>(0.5f).isTrigger = true;
        o.add<Recorder>(log);
    }
    Object& q = w.create("Q");
    q.setPosition({20, 0, 0});
    q.add<Body>().kinematic = true;
    q.add<BoxCollider>().isTrigger = true;
    q.add<Recorder>(log);
    Object& c = w.create("c");
    c.setPosition({20, 0, 0});
    c.add<BoxCollider>().isTrigger = true;
    c.add<Recorder>(log);

    stepPhysics(w, 1);
    // P's first begin destroyed P: its side of (P,a) was told first, so a hears P leave;
    // (P,b) never began for anyone.
    EXPECT_EQ(*log, (std::vector<std::string>{"P begin a", "a end P", "Q begin c", "c begin Q"}));
    // The pair that was waiting behind P's was recorded as a real contact, so the next step
    // continues it with a stay.
    stepPhysics(w, 1);
    EXPECT_EQ(count(log, "Q stay c"), 1);
}

// However a collider leaves, the other side must get its end exactly once. Where the collider can
// return, the overlap has to count as new.
TEST(PhysicsContacts, LeavingColliderEndsItsTriggerPairsForTheOtherSide) {
    struct Case {
        const char* name;
        std::function<void(World&, Object& zone, Collider&)> leave;
        std::function<void(World&, Object& zone, Collider&)> comeBack;  // null: cannot
    };
    const Case cases[] = {
        {"collider disabled", [](World&, Object&, Collider& c) { c.setEnabled(false); },
         [](World&, Object&, Collider& c) { c.setEnabled(true); }},
        {"object deactivated", [](World&, Object& z, Collider&) { z.setActive(false); },
         [](World&, Object& z, Collider&) { z.setActive(true); }},
        {"parent deactivated", [](World&, Object& z, Collider&) { z.parent()->setActive(false); },
         [](World&, Object& z, Collider&) { z.parent()->setActive(true); }},
        {"object destroyed now", [](World& w, Object& z, Collider&) { w.destroyNow(z); }, nullptr},
        {"collider destroyed", [](World& w, Object&, Collider& c) { w.destroyNow(c); }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        Object& holder = w.create("holder");
        PlayerAndZone s(w);
        // Gives the zone a parent, which the case that switches the parent off needs. The holder
        // sits at the origin, so the zone does not move.
        s.zone->setParent(&holder);
        s.player->setPosition({0, 0, 0});
        stepPhysics(w, 2);
        ASSERT_EQ(count(s.log, "player begin zone"), 1);
        s.log->clear();

        // No step runs between this and the next check, so the end has to come from the change
        // itself.
        k.leave(w, *s.zone, *s.zoneCollider);
        // The end arrives at once, and only on the side that is still there.
        EXPECT_EQ(*s.log, (std::vector<std::string>{"player end zone"}));
        // Later steps must not report the same end again.
        stepPhysics(w, 2);
        EXPECT_EQ(s.log->size(), 1u);
        EXPECT_EQ(w.physics().contactCount(), 0u);

        if (k.comeBack) {
            s.log->clear();
            k.comeBack(w, *s.zone, *s.zoneCollider);
            // Coming back is a begin on both sides, not a stay: the old contact was closed when
            // the collider left.
            stepPhysics(w, 1);
            EXPECT_EQ(count(s.log, "player begin zone"), 1);
            EXPECT_EQ(count(s.log, "zone begin player"), 1);
        }
    }
}

TEST(PhysicsContacts, DeferredDestroyEndsThePairAtTheEndOfTheFrame) {
    World w;
    PlayerAndZone s(w);
    s.player->setPosition({0, 0, 0});
    stepPhysics(w, 1);
    s.log->clear();
    // Only marks the zone for the end of the frame, so nothing may be reported yet.
    w.destroy(*s.zone);
    EXPECT_TRUE(s.log->empty());
    w.frame();
    // Single lines are counted instead of comparing the whole log, because the frame may also run
    // a step that adds stay lines.
    EXPECT_EQ(count(s.log, "player end zone"), 1);
    EXPECT_EQ(count(s.log, "zone end player"), 0);
    // The zone's collider is gone with its object, leaving the player's.
    EXPECT_EQ(w.physics().colliderCount(), 1u);
}

TEST(PhysicsContacts, DisabledReceiverGetsNoHooksButOthersOnTheObjectDo) {
    World w;
    PlayerAndZone s(w);
    EventLog second = makeLog();
    s.zone->add<Recorder>(second);
    // With two recorders on the object this gets the first one added, as the logs below show: the
    // shared log misses the zone's line and the second log has it.
    s.zone->get<Recorder>()->setEnabled(false);
    s.player->setPosition({0, 0, 0});
    stepPhysics(w, 1);
    EXPECT_EQ(*s.log, (std::vector<std::string>{"player begin zone"}));
    EXPECT_EQ(*second, (std::vector<std::string>{"zone begin player"}));
}

TEST(PhysicsContacts, DynamicBodyFallsOntoStaticBoxAndReportsOneCollision) {
    World w;
    EventLog log = makeLog();
    Object& ground = w.create("ground");
    ground.add<BoxCollider>(Vec3(10, 1, 10));  // top face at y = 0.5
    ground.add<Recorder>(log);
    // The body sits on the root; its collider is on a child, as in a character prefab.
    Object& ball = w.create("ball");
    ball.setPosition({0, 3, 0});
    ball.add<Body>();
    Recorder& ballRecorder = ball.add<Recorder>(log);
    Object& shape = w.create("shape", &ball);
    shape.add<SphereCollider>(0.5f);
    Recorder& shapeRecorder = shape.add<Recorder>(log);

    // A fifth of a second of falling covers about 0.2 m. The ball has 2 m to go before it touches,
    // so no contact may be logged yet.
    stepPhysics(w, 10);
    EXPECT_LT(ball.position().y, 3.0f);  // falling
    EXPECT_LT(ball.get<Body>()->velocity().y, -1.0f);
    EXPECT_TRUE(log->empty());

    stepPhysics(w, 140);
    // The box's top at 0.5 plus the ball's radius of 0.5.
    EXPECT_NEAR(ball.position().y, 1.0f, 0.05f);  // resting on the box
    EXPECT_LT(glm::length(ball.get<Body>()->velocity()), 0.2f);
    EXPECT_EQ(count(log, "shape collision ground"), 1);
    EXPECT_EQ(count(log, "ball collision ground"), 1);  // the body's object hears it too
    EXPECT_EQ(count(log, "ground collision shape"), 1);
    // The ball rests on the box for most of these steps, but a collision is reported when the
    // contact begins and not again while it lasts.
    EXPECT_EQ(log->size(), 3u);

    ASSERT_EQ(shapeRecorder.collisions.size(), 1u);
    const Collision& hit = shapeRecorder.collisions[0];
    // The hit is told from the receiver's side: the collider is the other one, and ownCollider is
    // the receiver's part of the pair.
    EXPECT_EQ(hit.collider.get(), ground.get<BoxCollider>());
    EXPECT_EQ(hit.ownCollider.get(), shape.get<SphereCollider>());
    EXPECT_FALSE(hit.body.alive());  // the ground is static
    EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);
    EXPECT_GT(hit.normal.y, 0.9f);  // from the ground up to the ball
    // It fell 2 m: about 6.3 m/s, seen from the ball the ground comes up.
    EXPECT_NEAR(hit.relativeVelocity.y, 6.3f, 0.4f);
    ASSERT_EQ(ballRecorder.collisions.size(), 1u);
    // The body's object has no collider of its own, so it is told which child shape was hit.
    EXPECT_EQ(ballRecorder.collisions[0].ownCollider.get(), shape.get<SphereCollider>());
}

TEST(PhysicsContacts, BodyWithoutGravityDriftsWithItsVelocity) {
    World w;
    Object& o = w.create("drifter");
    Body& b = o.add<Body>();
    b.useGravity = false;
    o.add<SphereCollider>(0.5f);
    b.setVelocity({2, 0, 0});
    stepPhysics(w, 50);  // one second
    // 2 m/s for 50 steps of 0.02 s is 2 m. A height near 0 shows that gravity stayed out.
    EXPECT_NEAR(o.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(o.position().y, 0.0f, 1e-4f);

    // Game code moving the object moves the body there.
    o.setPosition({-5, 1, 0});
    stepPhysics(w, 1);
    // The step starts from the new place and still applies the velocity: -5 + 2 * 0.02 = -4.96.
    // Being moved does not stop the body.
    EXPECT_NEAR(o.position().x, -5 + 2 * 0.02f, 0.01f);
    EXPECT_NEAR(o.position().y, 1.0f, 1e-4f);
}

TEST(PhysicsContacts, KinematicBodyReportsItsMovementAsVelocityAndIgnoresSetVelocity) {
    World w;
    Object& o = w.create("k");
    Body& b = o.add<Body>();
    b.kinematic = true;
    o.add<BoxCollider>();
    // Gives the body a place from the step before, against which its next movement can be
    // measured.
    stepPhysics(w, 1);
    b.setVelocity({100, 0, 0});
    o.setPosition({0.1f, 0, 0});
    stepPhysics(w, 1);
    EXPECT_NEAR(b.velocity().x, 5.0f, 1e-3f);  // 0.1 m in 0.02 s
    stepPhysics(w, 1);
    // The velocity of 100 that was set would have carried it 2 m in a step. It stays put, and
    // since it did not move, its velocity reads 0 again.
    EXPECT_NEAR(o.position().x, 0.1f, 1e-6f);
    EXPECT_NEAR(b.velocity().x, 0.0f, 1e-3f);
}

TEST(PhysicsContacts, BadSizesAndMassAreReportedAndClamped) {
    World w(quiet());
    Object& o = w.create("odd");
    o.add<SphereCollider>(-1.0f);
    Body& b = o.add<Body>();
    b.mass = 0;
    b.useGravity = false;
    // Two steps, so that a warning repeated per step would be counted and fail the test.
    stepPhysics(w, 2);
    int warnings = 0;
    for (const auto& line : w.log().recent())
        if (line.level == LogLevel::Warning) ++warnings;
    EXPECT_EQ(warnings, 2);  // once each, not once per step
    // The bad radius is clamped, not refused, so the collider still takes part.
    EXPECT_EQ(w.physics().colliderCount(), 1u);
}

TEST(PhysicsContacts, CollidersDestroyedBetweenStepsLeaveCleanly) {
    World w;
    PlayerAndZone s(w);
    Object& extra = w.create("extra");
    extra.add<Body>();
    extra.add<BoxCollider>();
    extra.add<SphereCollider>(0.2f, Vec3(0, 1, 0));
    // The zone's box, the player's sphere and the two on the extra object. They are counted before
    // any step has run, so adding one registers it at once.
    EXPECT_EQ(w.physics().colliderCount(), 4u);
    EXPECT_EQ(w.physics().bodyCount(), 2u);
    stepPhysics(w, 2);
    // Takes one shape away from a body that keeps its other one, and then steps, before the whole
    // object goes.
    w.destroyNow(*extra.get<SphereCollider>());
    stepPhysics(w, 1);
    w.destroyNow(extra);
    w.destroyNow(*s.player->get<Body>());  // the player's trigger becomes static
    stepPhysics(w, 2);
    EXPECT_EQ(w.physics().colliderCount(), 2u);
    EXPECT_EQ(w.physics().bodyCount(), 0u);
    // Straight down onto the zone at the origin. Both colliders left are triggers, so this also
    // shows that the ray finds a trigger after all the removals.
    EXPECT_TRUE(w.physics().raycast({0, 10, 0}, {0, -1, 0}).has_value());
}
