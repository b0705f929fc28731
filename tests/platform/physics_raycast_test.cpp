// Ray casts: distances, points and normals per shape, nearest and all hits, triggers, rays
// that start inside, length limits, layers, and placements changed since the last step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {}  // namespace

// Runs one table of rays against a target centred at (0, 0, 10). Each row names its shape, its ray
// and the expected distance and surface normal, and the loop checks the hit's point, object and
// collider as well.
TEST(PhysicsRaycast, HitsEachShapeAtItsSurface) {
    struct Case {
        const char* name;
        // Adds the shape under test to the target, so that one loop can serve boxes, spheres and
        // capsules with different constructor arguments.
        std::function<void(Object&)> addShape;
        Vec3 origin, direction;
        // Measured in world units from the origin, whatever the length of the direction: the row
        // with direction (0, 0, 25) expects 9, just as the unit vector does.
        float distance;
        Vec3 normal;
    };
    // Expected distances follow from the target's centre at z = 10. A box of size 2 reaches 1
    // towards the ray, giving 9; moved by an offset of 3 its near face is at 12. The capsule's
    // height of 3 includes its caps, so along z (axis 2) it begins at 10 - 1.5 = 8.5, while
    // upright (axis 1) its side is one radius away, at 9.5.
    const Case cases[] = {
        {"box face",
         [](Object& o) { o.add<BoxCollider>(Vec3(2, 2, 2)); },
         {0, 0, 0},
         {0, 0, 1},
         9,
         {0, 0, -1}},
        {"box with offset centre",
         [](Object& o) { o.add<BoxCollider>(Vec3(2, 2, 2), Vec3(0, 0, 3)); },
         {0, 0, 0},
         {0, 0, 1},
         12,
         {0, 0, -1}},
        {"sphere",
         [](Object& o) { o.add<SphereCollider>(1.5f); },
         {0, 0, 0},
         {0, 0, 1},
         8.5f,
         {0, 0, -1}},
        {"sphere from the side",
         [](Object& o) { o.add<SphereCollider>(1.0f); },
         {10, 0, 10},
         {-1, 0, 0},
         9,
         {1, 0, 0}},
        {"capsule cap",
         [](Object& o) { o.add<CapsuleCollider>(0.5f, 3.0f, 2); },
         {0, 0, 0},
         {0, 0, 1},
         8.5f,
         {0, 0, -1}},
        {"capsule side",
         [](Object& o) { o.add<CapsuleCollider>(0.5f, 3.0f, 1); },
         {0, 0.5f, 0},
         {0, 0, 1},
         9.5f,
         {0, 0, -1}},
        {"capsule upright, ray down onto the cap",
         [](Object& o) { o.add<CapsuleCollider>(0.5f, 3.0f, 1); },
         {0, 5, 10},
         {0, -1, 0},
         3.5f,
         {0, 1, 0}},
        {"long direction vector",
         [](Object& o) { o.add<BoxCollider>(Vec3(2, 2, 2)); },
         {0, 0, 0},
         {0, 0, 25},
         9,
         {0, 0, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh world for each row keeps the targets of earlier rows, which stood at the same
        // place, out of the ray's way.
        World w;
        Object& o = w.create("target");
        o.setPosition({0, 0, 10});
        k.addShape(o);
        auto hit = w.physics().raycast(k.origin, k.direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, k.distance, 1e-3f);
        // The direction is normalized before it is scaled by the distance, or the row with the
        // long vector would expect a point 25 times too far away.
        EXPECT_TRUE(near(hit->point, k.origin + glm::normalize(k.direction) * k.distance));
        EXPECT_TRUE(near(hit->normal, k.normal));
        EXPECT_EQ(hit->object.get(), &o);
        EXPECT_EQ(hit->collider.get(), o.get<Collider>());
    }
}

TEST(PhysicsRaycast, NearestFirstAndAllSorted) {
    World w;
    // Created before the nearer ones, so creation order cannot pass for order by distance.
    Object& far = w.create("far");
    far.setPosition({0, 0, 20});
    far.add<BoxCollider>();
    Object& trigger = w.create("trigger");
    trigger.setPosition({0, 0, 5});
    trigger.add<SphereCollider>(1.0f).isTrigger = true;
    Object& mid = w.create("mid");
    mid.setPosition({0, 0, 10});
    mid.add<BoxCollider>();
    Object& aside = w.create("aside");
    // Its unit box spans x from 4.5 to 5.5, so a ray along x = 0 misses it and three hits remain.
    aside.setPosition({5, 0, 10});
    aside.add<BoxCollider>();

    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &trigger);  // triggers are hit too
    EXPECT_NEAR(hit->distance, 4, 1e-3f);

    auto all = w.physics().raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object.get(), &trigger);
    EXPECT_EQ(all[1].object.get(), &mid);
    EXPECT_EQ(all[2].object.get(), &far);
    // The default box is one unit wide, so the near face of the one at 20 is at 19.5.
    EXPECT_NEAR(all[2].distance, 19.5f, 1e-3f);
}

TEST(PhysicsRaycast, RayStartingInsideAColliderSkipsIt) {
    World w;
    Object& room = w.create("room");
    room.add<BoxCollider>(Vec3(4, 4, 4));
    Object& wall = w.create("wall");
    wall.setPosition({0, 0, 6});
    wall.add<BoxCollider>(Vec3(4, 4, 1));
    Object& ball = w.create("ball");
    ball.setPosition({0, 0, -6});
    ball.add<SphereCollider>(1.0f);

    // The origin lies within the room, whose faces are at z = -2 and 2. Neither face is reported,
    // and the first hit is the wall's near face at 6 - 0.5 = 5.5.
    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &wall);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
    // From inside the ball: the ball is skipped, the room and the wall beyond are hit.
    EXPECT_FALSE(w.physics().raycast({0, 0, -6}, {0, 0, 1}, 3.9f));
    // Whether a collider is skipped depends on where the ray starts: from z = -6 the room is
    // entered from outside, so its face at z = -2 counts, at distance 4.
    auto all = w.physics().raycastAll({0, 0, -6}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object.get(), &room);
    EXPECT_NEAR(all[0].distance, 4, 1e-3f);
    EXPECT_EQ(all[1].object.get(), &wall);
}

TEST(PhysicsRaycast, LengthDirectionAndLayerLimits) {
    World w(WorldOptions{});
    Object& box = w.create("box");
    box.setPosition({0, 0, 10});
    box.add<BoxCollider>(Vec3(2, 2, 2));
    PhysicsWorld& physics = w.physics();

    // The near face is at 9, so the two lengths fall just short of it and just past it.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 9.1f));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}));  // pointing away
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}));   // no direction
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, 0, 1}));  // passes above

    box.setLayer(3);
    // The last argument is a bit mask of layers: 1 << 3 admits layer 3 alone, and its complement
    // admits every layer but that one.
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit, 1 << 3));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kNoLimit, ~(1 << 3)));
}

TEST(PhysicsRaycast, NonFiniteRayIsRefusedWithAWarning) {
    WorldOptions quiet;
    // Turns off the echo only; the warning must still reach the log's recent entries, which are
    // read below.
    quiet.logEcho = false;
    World w(quiet);
    w.create("box").add<BoxCollider>();
    EXPECT_FALSE(w.physics().raycast({0, 0, -5}, {0, 0, NAN}));
    EXPECT_FALSE(w.physics().raycast({INFINITY, 0, -5}, {0, 0, 1}));
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Warning);
}

TEST(PhysicsRaycast, SeesPlacementsChangedSinceTheLastStep) {
    World w;
    Object& box = w.create("box");
    box.setPosition({0, 0, 10});
    box.add<BoxCollider>(Vec3(2, 2, 2));
    w.runFrames(3);
    ASSERT_NEAR(w.physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 9, 1e-3f);

    // No frame runs between this move and the cast, so the cast itself has to pick up the new
    // placement: 5 - 1 = 4.
    box.setPosition({0, 0, 5});
    EXPECT_NEAR(w.physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 4, 1e-3f);

    // An ancestor turning and scaling moves and stretches the collider.
    Object& arm = w.create("arm");
    Object& hand = w.create("hand", &arm);
    hand.setLocalPosition({4, 0, 0});
    hand.add<BoxCollider>(Vec3(1, 1, 1));
    // The hand is still off to the side at x = 4, and a length of 9 ends the ray at z = -1, short
    // of the first box, whose near face is at z = 4.
    EXPECT_FALSE(w.physics().raycast({0, 0, -10}, {0, 0, 1}, 9.0f));
    arm.setEulerAngles({0, 90, 0});  // +x turns to -z: the hand is at (0, 0, -4)
    arm.setLocalScale({2, 2, 2});    // and now at (0, 0, -8), two units wide
    auto hit = w.physics().raycast({0, 0, -20}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &hand);
    // Scaled to two units wide, the hand's near face is at z = -9, which is 11 from the ray's
    // start at -20.
    EXPECT_NEAR(hit->distance, 11, 1e-3f);

    // A collider added this frame is there at once.
    Object& late = w.create("late");
    late.setPosition({0, 0, -15});
    late.add<SphereCollider>(1.0f);
    EXPECT_EQ(w.physics().raycast({0, 0, -20}, {0, 0, 1})->object.get(), &late);
    // The box, the hand and the late sphere; the arm has no collider of its own.
    EXPECT_EQ(w.physics().colliderCount(), 3u);
}

TEST(PhysicsRaycast, HitsTheColliderOfASimulatedBody) {
    World w;
    Object& body = w.create("body");
    body.setPosition({0, 0, 10});
    // Without gravity the body stays on the ray's line during the frames run below.
    body.add<Body>().useGravity = false;
    Object& part = w.create("part", &body);
    part.setLocalPosition({0, 0, 2});
    part.add<SphereCollider>(0.5f);
    Object& core = w.create("core", &body);
    core.add<BoxCollider>();
    w.runFrames(3);

    auto all = w.physics().raycastAll({0, 0, 0}, {0, 0, 1});
    // Two colliders under one body give two separate hits, sorted by distance: the core's face at
    // 10 - 0.5 and the part's surface at 12 - 0.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), core.get<Collider>());
    EXPECT_NEAR(all[0].distance, 9.5f, 1e-3f);
    EXPECT_EQ(all[1].collider.get(), part.get<Collider>());
    EXPECT_NEAR(all[1].distance, 11.5f, 1e-3f);
}

TEST(PhysicsRaycast, StaticCastSeesOnlyTheFixedSolidGeometry) {
    World w;
    // Along +z: a trigger, a kinematic body, a simulated body, then a wall, then another wall.
    Object& zone = w.create("zone");
    zone.setPosition({0, 0, 2});
    zone.add<BoxCollider>().isTrigger = true;
    Object& door = w.create("door");
    door.setPosition({0, 0, 4});
    door.add<Body>().kinematic = true;
    door.add<BoxCollider>();
    Object& crate = w.create("crate");
    crate.setPosition({0, 0, 6});
    crate.add<Body>().useGravity = false;
    crate.add<BoxCollider>();
    Object& wall = w.create("wall");
    wall.setPosition({0, 0, 8});
    wall.add<BoxCollider>();
    // The object stays at the origin and only its box is offset, so the near face is at z = 11.5,
    // behind the first wall.
    w.create("far wall").add<BoxCollider>(Vec3(1, 1, 1), Vec3(0, 0, 12));
    w.runFrames(2);

    EXPECT_EQ(w.physics().raycast({0, 0, 0}, {0, 0, 1})->object.get(), &zone);
    const auto hit = w.physics().raycastStatic({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &wall);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_TRUE(near(hit->normal, {0, 0, -1}));
    // The wall's face is at 7.5, beyond this length, and the nearer colliders that the ray does
    // cross do not count for a static cast.
    EXPECT_FALSE(w.physics().raycastStatic({0, 0, 0}, {0, 0, 1}, 7.0f)) << "within its length";
    wall.setActive(false);
    // Deactivating the wall takes effect without a frame in between: the next static cast passes
    // through its place to the one behind.
    EXPECT_EQ(w.physics().raycastStatic({0, 0, 0}, {0, 0, 1})->object->name(), "far wall");
}
