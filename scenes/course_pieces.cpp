/*
 * Builds the drivable scenery and obstacles of a level: most functions create an object under a
 * parent, draw it with a ModelBuilder, give it box colliders and wire its gameplay components.
 * CourseKit carries what the pieces share, namely two materials and the references to the game
 * controller, notices, hint layer and parking image. These references are read while a piece is
 * being built, so the kit has to be filled in first; pieces built earlier do not pick up later
 * changes. A checkpoint chain must exist before its gates. The barrier and the opening hint do
 * nothing by themselves: they return a component for the caller to connect to an event.
 */
#include "scenes/course_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "levelmode/check_point_collector_manager.h"
#include "levelmode/collision_and_trigger_handler.h"
#include "levelmode/comment.h"
#include "levelmode/game_controller.h"
#include "levelmode/my_animator_controller.h"
#include "levelmode/object_switch.h"
#include "levelmode/parking_handler.h"
#include "levelmode/rotation_handler.h"
#include "levelmode/timed_object_activator.h"
#include "levelmode/trigger_handler.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "scenes/forest_scenery.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

using AdsPackage::Utilities::CheckPointCollectorManager;
using AdsPackage::Utilities::CollisionAndTriggerHandler;
using AdsPackage::Utilities::MyAnimatorController;
using AdsPackage::Utilities::ObjectSwitch;
using tl::Color;
using tl::Vec3;

const Color kDirt{0.74f, 0.60f, 0.42f};
const Color kYardFloor{0.66f, 0.60f, 0.52f};
const Color kPaint{0.97f, 0.96f, 0.92f};
const Color kBayPaint{1.0f, 0.84f, 0.25f};
const Color kBanner{0.96f, 0.56f, 0.18f};
const Color kCone{0.96f, 0.48f, 0.14f};
const Color kStripeRed{0.86f, 0.30f, 0.26f};
const Color kSteel{0.45f, 0.48f, 0.50f};
const Color kWater{0.55f, 0.80f, 0.98f};
const Color kFreshWood{0.86f, 0.70f, 0.48f};
const Color kLogEnd{0.93f, 0.80f, 0.58f};

constexpr float kBarrierOpenAngle = 80;   // degrees the boom swings up
constexpr float kBarrierOpenTime = 1.2f;  // seconds
constexpr float kSprayTime = 1.5f;

// Yaw in degrees that turns the +z axis towards the direction, ignoring its height: (1, 0, 0)
// gives 90 and (0, 0, -1) gives 180. Pieces that run from one point to another are therefore
// modelled along their own z axis.
float yawOf(const Vec3& direction) {
    return std::atan2(direction.x, direction.z) * 180 / std::numbers::pi_v<float>;
}

// Position and yaw are local to the parent. The pieces then lay out their parts around their own
// origin, with y = 0 as the ground.
tl::Object& placed(tl::World& world, const std::string& name, tl::Object& parent, const Vec3& at,
                   float yaw) {
    tl::Object& o = world.create(name, &parent);
    o.setLocalPosition(at);
    o.setLocalEulerAngles({0, yaw, 0});
    return o;
}

// Colours are given per part to the ModelBuilder, so one white material can serve many meshes;
// wooden only swaps in the one with grain.
void show(tl::Object& o, const CourseKit& kit, const ModelBuilder& m, const std::string& mesh,
          bool wooden = false) {
    o.add<tl::Renderer>(m.build(mesh), wooden ? kit.wood : kit.plain);
}

// A solid box in the object's space.
void solid(tl::World& world, tl::Object& parent, const std::string& name, const Vec3& size,
           const Vec3& centre) {
    world.create(name, &parent).add<tl::BoxCollider>(size, centre);
}

// Touching this object fails the level, with the crash notice on the failure dialog.
void failsOnTouch(tl::Object& o, const CourseKit& kit) {
    // The relay listens for collisions, not triggers, so the object needs a solid collider of its
    // own, which each caller adds. Notices are exchanged as well as shown: the crash one goes on
    // and the time-up one off, so the dialog doesn't give both reasons. A reference missing from
    // the kit just leaves its callback out.
    o.setTag(kObstacleTag);
    auto& relay = o.add<CollisionAndTriggerHandler>();
    relay.comparingTag = kPlayerTag;
    relay.isCollisionToBeCalled = true;
    if (ObjectSwitch* notice = kit.crashNotice.get())
        relay.collisionCallBack.add(*notice, &ObjectSwitch::switchOn);
    if (ObjectSwitch* notice = kit.timeUpNotice.get())
        relay.collisionCallBack.add(*notice, &ObjectSwitch::switchOff);
    if (GameController* controller = kit.controller.get())
        relay.collisionCallBack.add(*controller, &GameController::levelFailed);
}

// One controller is built on first use and shared by all barriers; each arm's Animator keeps its
// own progress. No transition leaves "Open", so a raised boom stays up even if the bool is cleared
// again.
std::shared_ptr<const tl::AnimatorController> barrierController() {
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>("Barrier");
        c->addBool("Open");
        c->addState("Closed", 1, true);
        c->addState("Opening", kBarrierOpenTime, false);
        c->addState("Open", 1, true);
        c->addTransition("Closed", "Opening", {tl::AnimatorCondition::isTrue("Open")});
        tl::AnimatorTransition& up = c->addTransition("Opening", "Open");
        // There is no condition on this transition, so the exit time alone ends "Opening": 1 means
        // the whole clip, 1.2 seconds, has played.
        up.hasExitTime = true;
        up.exitTime = 1;
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

// The boom swings about its pivot on the post.
void barrierPose(tl::Animator& animator, tl::Object& arm) {
    // Zero covers "Closed". The clamp below matters because the easing curve turns back down past
    // 1: an unclamped 1.1 would give about 0.97 and the boom would dip before "Open" takes over.
    float lift = 0;
    if (animator.currentStateName() == "Opening")
        lift = std::min(animator.normalizedTime(), 1.0f);
    else if (animator.currentStateName() == "Open")
        lift = 1;
    // Smoothstep, which starts and stops gently: a lift of 0.25 gives 0.156, or 12.5 degrees, 0.5
    // gives 40 degrees and 1 gives the full 80.
    const float eased = lift * lift * (3 - 2 * lift);
    arm.setLocalEulerAngles({0, 0, kBarrierOpenAngle * eased});
}

// Unlike the barrier this one loops back: "Spraying" plays once and its exit time returns it to
// "Idle", ready for the next trigger.
std::shared_ptr<const tl::AnimatorController> sprinklerController() {
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>("Sprinkler");
        c->addTrigger("Spray");
        c->addState("Idle", 1, true);
        c->addState("Spraying", kSprayTime, false);
        c->addTransition("Idle", "Spraying", {tl::AnimatorCondition::triggered("Spray")});
        tl::AnimatorTransition& back = c->addTransition("Spraying", "Idle");
        back.hasExitTime = true;
        back.exitTime = 1;
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

// The spray rises, hangs and falls back while spraying; it is out of sight otherwise.
void sprayPose(tl::Animator& animator, tl::Object& spray) {
    // Tiny rather than zero, because a zero scale leaves a transform that can't be inverted. The
    // same floor catches the end of the sine, which in float comes out just below zero at pi.
    float s = 0.001f;
    if (animator.currentStateName() == "Spraying") {
        const float t = std::min(animator.normalizedTime(), 1.0f);
        // Half a sine wave over the clip: 0.31 of full size after a tenth of it, full size in the
        // middle, and back to the floor at the end.
        s = std::max(0.001f, std::sin(t * std::numbers::pi_v<float>));
    }
    spray.setLocalScale({s, s, s});
}

// A label on the HUD's hint layer, hidden until something shows it.
tl::Object& hintLabel(tl::World& world, const CourseKit& kit, const std::string& hint) {
    // Without a layer the label goes under a new parentless object, so the caller still gets one
    // to switch. All labels take the same place on the layer, so two hints shown at once would
    // cover each other.
    tl::Object* layer = kit.hints.get();
    if (!layer) {
        tl::logError("Hint Layer Missing!!!");
        layer = &world.create("Hints");
    }
    tl::Object& label = ui::element(world, *layer, "Hint", {1100, 110}, {0, -250}, {0.5f, 1});
    // Raycasts are off so that the panel doesn't take touches meant for controls beneath it.
    ui::panel(label, {0.10f, 0.14f, 0.11f, 0.7f}).setRaycastTarget(false);
    ui::text(world, label, hint, 44, tl::TextAlignment::MiddleCenter, ui::kInk, true);
    label.setActive(false);
    return label;
}

// Stacks logs lying along the x axis, each row holding one fewer than the row below; a bottom row
// of 3 gives 3 + 2 + 1 = 6 logs. Rows rise by 0.6, less than the 0.72 diameter, because each log
// rests in the gap between two lower ones.
void logs(ModelBuilder& m, float length, int bottomRow) {
    int row = 0;
    for (int count = bottomRow; count > 0; --count, ++row) {
        const float y = 0.35f + float(row) * 0.6f;
        for (int i = 0; i < count; ++i) {
            // Centres the row on zero: three logs sit at -0.72, 0 and 0.72, the two above at -0.36
            // and 0.36. The value is used as the z coordinate, across the pile.
            const float x = (float(i) - float(count - 1) / 2) * 0.72f;
            m.cylinder(0.36f, length, {0, y, x}, barkColours()[(i + row) % 4], {90, 90, 0});
            // Pale discs mark the sawn ends. Each is 0.02 thick and centred 0.01 beyond the log,
            // so its inner face just meets the end; level with it, the two surfaces would flicker.
            for (float end : {-length / 2, length / 2})
                m.cylinder(0.3f, 0.02f, {end + (end > 0 ? 0.01f : -0.01f), y, x}, kLogEnd,
                           {0, 0, 90});
        }
    }
}

}  // namespace

// Only the materials are set here. The caller adds the controller, notices, hint layer and parking
// image before building the pieces that use them.
CourseKit makeCourseKit(tl::World&) {
    CourseKit kit;
    kit.plain = std::make_shared<tl::Material>("course", Color::white());
    kit.wood = std::make_shared<tl::Material>("course wood", Color::white());
    kit.wood->setFloat(tl::Material::kGrain, 0.6f);
    return kit;
}

// Lays a flat strip between each pair of neighbouring points, given in the parent's space; their
// heights are ignored. A single point yields only a disc, and an empty list no shapes at all.
void dirtTrack(tl::World& world, const CourseKit& kit, tl::Object& parent,
               const std::vector<Vec3>& points, float width) {
    ModelBuilder m;
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i], b = points[i + 1];
        const Vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        m.box({width, 0.02f, length}, {(a.x + b.x) / 2, 0.011f, (a.z + b.z) / 2}, kDirt,
              {0, yawOf(d), 0});
    }
    // Round discs fill the wedge left open on the outside of each bend and round off both ends.
    // They lie 0.001 higher than the strips so that the overlapping tops don't flicker.
    for (const Vec3& p : points) m.cylinder(width / 2, 0.02f, {p.x, 0.012f, p.z}, kDirt);
    tl::Object& track = world.create("Dirt Track", &parent);
    track.add<tl::Renderer>(m.build("dirt track"), kit.plain).setCastsShadow(false);
}

void yardFloor(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
               const tl::Vec2& size, float yaw) {
    ModelBuilder m;
    // Its top is at 0.019, just under the dirt track's 0.021, so a track crossing the yard at the
    // same ground height shows on top.
    m.box({size.x, 0.02f, size.y}, {0, 0.009f, 0}, kYardFloor);
    tl::Object& floor = placed(world, "Yard Floor", parent, at, yaw);
    floor.add<tl::Renderer>(m.build("yard floor"), kit.plain).setCastsShadow(false);
}

CheckPointCollectorManager& checkpointChain(tl::World& world, tl::Object& parent) {
    auto& chain = world.create("Checkpoints", &parent).add<CheckPointCollectorManager>();
    chain.checkPointCountTextTag = kCheckpointCounterTag;
    return chain;
}

// Driving through the trigger between the posts reports to the chain. The gate is made a child of
// the chain and numbered from its child count, so gates are numbered in the order they are built.
tl::Object& checkpointGate(tl::World& world, const CourseKit& kit,
                           CheckPointCollectorManager& chain, const Vec3& at, float yaw,
                           float width) {
    tl::Object& gate = placed(world, "Gate " + std::to_string(chain.object().childCount() + 1),
                              chain.object(), at, yaw);
    gate.setTag(kCheckPointTag);
    // The extra 0.2 is half a post's thickness, which leaves the full width clear: for a width of
    // 6 the posts are centred at 3.2 and their inner faces stand at 3.0.
    const float half = width / 2 + 0.2f;
    gate.add<tl::BoxCollider>(Vec3(width, 4, 1.5f), Vec3(0, 2, 0)).isTrigger = true;
    auto& relay = gate.add<CollisionAndTriggerHandler>();
    relay.comparingTag = kPlayerTag;
    relay.isTriggerToBeCalled = true;
    relay.triggerCallBack.add(chain, &CheckPointCollectorManager::CheckpointCovered);

    ModelBuilder posts;
    for (float x : {-half, half}) {
        posts.box({0.4f, 4.2f, 0.4f}, {x, 2.1f, 0}, barkColours()[0]);
        posts.box({0.5f, 0.2f, 0.5f}, {x, 4.3f, 0}, barkColours()[2]);
    }
    show(world.create("Gate Posts", &gate), kit, posts, "gate posts", true);
    ModelBuilder banner;
    banner.box({width + 0.4f, 0.8f, 0.12f}, {0, 3.6f, 0}, kBanner);
    // About one stripe per 1.5 units, but at least two. A width of 6 gives four, centred at -2.25,
    // -0.75, 0.75 and 2.25; being thicker than the banner, they show on both faces.
    const int stripes = std::max(2, int(width / 1.5f));
    for (int i = 0; i < stripes; ++i)
        banner.box({0.5f, 0.8f, 0.14f},
                   {-width / 2 + (float(i) + 0.5f) * width / float(stripes), 3.6f, 0}, kPaint);
    tl::Object& bannerObject = world.create("Gate Banner", &gate);
    bannerObject.add<tl::Renderer>(banner.build("gate banner"), kit.plain).setCastsShadow(false);
    // The posts' colliders sit on child objects of their own, since the one on the gate is a
    // trigger and stops nothing.
    for (float x : {-half, half}) solid(world, gate, "Gate Post", {0.4f, 4.2f, 0.4f}, {x, 2.1f, 0});
    return gate;
}

// The bay opens towards its own +z, with the back line and kerb at -z, so yaw has to point +z at
// the approach. With reverse set, only the tagged arrow is added; trigger and parking events are
// the same for both kinds.
tl::Object& parkingBay(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
                       float yaw, bool reverse) {
    tl::Object& bay = placed(world, "Parking Bay", parent, at, yaw);
    bay.setTag(kParkingBayTag);
    // Much smaller than the painted bay, 2.2 by 2.4 against about 5 by 7, so touching the lines
    // isn't enough to reach it.
    bay.add<tl::BoxCollider>(Vec3(2.2f, 2.5f, 2.4f), Vec3(0, 1.25f, 0)).isTrigger = true;
    auto& parking = bay.add<AdsPackage::Utilities::ParkingHandler>();
    parking.comparingTag = kPlayerTag;
    parking.parkingImage = kit.parkingFill;
    if (GameController* controller = kit.controller.get())
        parking.ParkingCompleteEvent.add(*controller, &GameController::LevelCompleted);

    ModelBuilder lines;
    for (float x : {-2.4f, 2.4f}) lines.box({0.18f, 0.02f, 7}, {x, 0.02f, 0}, kBayPaint);
    lines.box({5, 0.02f, 0.18f}, {0, 0.02f, -3.5f}, kBayPaint);
    // The grey ground tops out at 0.025, the lines at 0.03 and the arrow at 0.04: the layers are
    // kept apart in height so that none flickers through another.
    lines.box({3.2f, 0.018f, 5.2f}, {0, 0.016f, -0.4f}, {0.62f, 0.62f, 0.60f});
    // A kerb behind the bay, painted like the lines.
    lines.box({5, 0.18f, 0.3f}, {0, 0.09f, -3.85f}, kPaint);
    tl::Object& paint = world.create("Bay Lines", &bay);
    paint.add<tl::Renderer>(lines.build("bay lines"), kit.plain).setCastsShadow(false);
    if (reverse) {
        // An arrow pointing into the bay, and an R: back in.
        ModelBuilder arrow;
        arrow.box({0.35f, 0.02f, 1.8f}, {0, 0.03f, 1.4f}, kPaint);
        // Half of the 1.1 length turned by 40 degrees reaches 0.35 sideways, so the two barbs meet
        // at x = 0, near z = 0.08, and the arrow points at the back line.
        arrow.box({0.3f, 0.02f, 1.1f}, {-0.35f, 0.03f, 0.5f}, kPaint, {0, -40, 0});
        arrow.box({0.3f, 0.02f, 1.1f}, {0.35f, 0.03f, 0.5f}, kPaint, {0, 40, 0});
        tl::Object& sign = world.create("Reverse Arrow", &bay);
        sign.setTag(kReverseBayTag);
        sign.add<tl::Renderer>(arrow.build("reverse arrow"), kit.plain).setCastsShadow(false);
    }
    return bay;
}

// The whole row shares one mesh and one collider, gaps included, so a car can't slip between the
// cones however widely they are spaced.
void coneRow(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& from,
             const Vec3& to, int cones) {
    const Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    tl::Object& row = placed(world, "Cone Row", parent, (from + to) * 0.5f, yawOf(d));
    ModelBuilder m;
    for (int i = 0; i < cones; ++i) {
        // Spreads the cones from end to end: five over a length of 8 stand at -4, -2, 0, 2 and 4.
        // A single cone goes in the middle, which also avoids dividing by zero.
        const float z = cones > 1 ? -length / 2 + length * float(i) / float(cones - 1) : 0;
        m.box({0.5f, 0.06f, 0.5f}, {0, 0.03f, z}, kCone);
        m.cylinder(0.16f, 0.7f, {0, 0.4f, z}, kCone);
        m.cylinder(0.165f, 0.12f, {0, 0.45f, z}, kPaint);
    }
    show(row, kit, m, "cone row");
    row.add<tl::BoxCollider>(Vec3(0.5f, 1.8f, length + 0.5f), Vec3(0, 0.9f, 0));
    failsOnTouch(row, kit);
}

void logPile(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
             float yaw) {
    tl::Object& pile = placed(world, "Log Pile", parent, at, yaw);
    ModelBuilder m;
    logs(m, 4, 3);
    show(pile, kit, m, "log pile", true);
    // Fitted to the 3-2-1 pile, which is 1.91 high and 2.16 across; changing the row count or log
    // length means resizing this box too.
    pile.add<tl::BoxCollider>(Vec3(4.2f, 1.9f, 2.3f), Vec3(0, 0.95f, 0));
    failsOnTouch(pile, kit);
}

void lumberStack(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
                 float yaw) {
    tl::Object& stack = placed(world, "Lumber Stack", parent, at, yaw);
    ModelBuilder m;
    for (int layer = 0; layer < 5; ++layer) {
        // The step of 0.32 holds a 0.22 plank and the 0.08 spacer on top of it, with a sliver of
        // air.
        const float y = 0.15f + float(layer) * 0.32f;
        for (int i = 0; i < 4; ++i)
            m.box({0.42f, 0.22f, 3.2f}, {-0.69f + float(i) * 0.46f, y + 0.11f, 0},
                  layer % 2 ? kFreshWood : barkColours()[1]);
        for (float z : {-1.2f, 0.0f, 1.2f})
            m.box({2.0f, 0.08f, 0.12f}, {0, y + 0.26f, z}, barkColours()[2]);
    }
    show(stack, kit, m, "lumber stack", true);
    stack.add<tl::BoxCollider>(Vec3(2.0f, 1.9f, 3.3f), Vec3(0, 0.95f, 0));
    failsOnTouch(stack, kit);
}

// The post and the boom have separate colliders, so each gets its own failsOnTouch. The boom
// reaches out to one side only, so the far side of the post is clear once per turn.
void spinningLog(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
                 float reach, float degreesPerSecond) {
    tl::Object& post = placed(world, "Log Boom Post", parent, at, 0);
    ModelBuilder p;
    p.cylinder(0.45f, 2.0f, {0, 1.0f, 0}, kSteel);
    p.cylinder(0.7f, 0.2f, {0, 0.1f, 0}, barkColours()[2]);
    show(post, kit, p, "log boom post");
    post.add<tl::BoxCollider>(Vec3(0.9f, 2.0f, 0.9f), Vec3(0, 1.0f, 0));
    failsOnTouch(post, kit);

    // Left at the post's origin, with mesh and collider running from there along +x, so that
    // turning about its own y axis sweeps it around the post.
    tl::Object& boom = world.create("Log Boom", &post);
    ModelBuilder m;
    m.cylinder(0.38f, reach, {reach / 2, 1.2f, 0}, barkColours()[0], {0, 0, 90});
    m.cylinder(0.32f, 0.02f, {reach + 0.01f, 1.2f, 0}, kLogEnd, {0, 0, 90});
    // Red bands every 2 units, starting 1.5 out: a reach of 6 has them at 1.5, 3.5 and 5.5.
    for (float x = 1.5f; x < reach; x += 2.0f)
        m.cylinder(0.4f, 0.25f, {x, 1.2f, 0}, kStripeRed, {0, 0, 90});
    show(boom, kit, m, "log boom", true);
    // Kinematic, so the RotationHandler moves it and a car can't push it off its course.
    boom.add<tl::Body>().kinematic = true;
    boom.add<tl::BoxCollider>(Vec3(reach, 0.8f, 0.8f), Vec3(reach / 2, 1.2f, 0));
    auto& spin = boom.add<AdsPackage::Utilities::RotationHandler>();
    spin.rotationAxis = {0, 1, 0};
    spin.speed = degreesPerSecond;
    failsOnTouch(boom, kit);
}

// Blocks the road until the "Open" bool is set through the returned component, which the caller
// connects to whatever should raise the boom. The arm and posts are solid, but failsOnTouch isn't
// applied to them.
MyAnimatorController& barrier(tl::World& world, const CourseKit& kit, tl::Object& parent,
                              const Vec3& at, float yaw, float width) {
    tl::Object& root = placed(world, "Barrier", parent, at, yaw);
    root.setTag(kBarrierTag);
    const float pivot = -width / 2;
    ModelBuilder posts;
    posts.box({0.5f, 1.3f, 0.5f}, {pivot - 0.3f, 0.65f, 0}, kSteel);
    posts.box({0.4f, 0.9f, 0.4f}, {-pivot + 0.3f, 0.45f, 0}, kSteel);
    show(world.create("Barrier Posts", &root), kit, posts, "barrier posts");
    solid(world, root, "Barrier Post", {0.5f, 1.3f, 0.5f}, {pivot - 0.3f, 0.65f, 0});
    solid(world, root, "Barrier Rest", {0.4f, 0.9f, 0.4f}, {-pivot + 0.3f, 0.45f, 0});

    tl::Object& arm = world.create("Barrier Arm", &root);
    // The arm's origin is the hinge, and its mesh and collider run from 0 to width; barrierPose
    // only rotates the arm, so centring it here would make it spin about its middle.
    arm.setLocalPosition({pivot, 1.1f, 0});
    ModelBuilder m;
    const int stripes = std::max(2, int(width / 0.8f));
    for (int i = 0; i < stripes; ++i)
        m.box({width / float(stripes), 0.3f, 0.25f},
              {(float(i) + 0.5f) * width / float(stripes), 0, 0}, i % 2 ? kPaint : kStripeRed);
    show(arm, kit, m, "barrier arm");
    arm.add<tl::Body>().kinematic = true;
    arm.add<tl::BoxCollider>(Vec3(width, 0.9f, 0.35f), Vec3(width / 2, 0, 0));
    tl::Animator& animator = arm.add<tl::Animator>(barrierController());
    animator.pose = barrierPose;
    auto& control = arm.add<MyAnimatorController>();
    // Has to match the name added in barrierController, as does "Spray" on the sprinkler.
    control.booleanParameters = {"Open"};
    return control;
}

void hintZone(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
              const Vec3& size, const std::string& hint) {
    tl::Object& zone = placed(world, "Hint Zone", parent, at, 0);
    // Raised by half its height, so the given position is the middle of the zone's floor.
    zone.add<tl::BoxCollider>(size, Vec3(0, size.y / 2, 0)).isTrigger = true;
    auto& label = zone.add<ObjectSwitch>();
    label.targets = {tl::Ref<tl::Object>(hintLabel(world, kit, hint))};
    auto& relay = zone.add<AdsPackage::Utilities::TriggerHandler>();
    relay.comparingTag = kPlayerTag;
    relay.TriggerEnterEvent.add(label, &ObjectSwitch::switchOn);
    relay.TriggerExitEvent.add(label, &ObjectSwitch::switchOff);
}

// Switching the returned component on activates the timer object, which shows the label at once
// and hides it after the given seconds. That switch has an object of its own because the timer's
// starts out inactive.
ObjectSwitch& openingHint(tl::World& world, const CourseKit& kit, tl::Object& parent,
                          const std::string& hint, float seconds) {
    using Activator = AdsPackage::Utilities::TimedObjectActivator;
    const tl::Ref<tl::Object> label(hintLabel(world, kit, hint));
    // The timer starts when the holder is first switched on: when the objective is confirmed.
    tl::Object& holder = world.create("Opening Hint Timer", &parent);
    // Done before the activator is added, so that its clock can't start while the level is still
    // being built.
    holder.setActive(false);
    holder.add<Activator>().entries.entries = {{label, Activator::Action::Activate, 0},
                                               {label, Activator::Action::Deactivate, seconds}};
    auto& start = world.create("Opening Hint", &parent).add<ObjectSwitch>();
    start.targets = {tl::Ref<tl::Object>(holder)};
    return start;
}

void sprinklerPad(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at) {
    tl::Object& pad = placed(world, "Sprinkler Pad", parent, at, 0);
    ModelBuilder m;
    m.box({3, 0.06f, 3}, {0, 0.03f, 0}, kSteel);
    m.box({2.6f, 0.065f, 0.2f}, {0, 0.035f, 0}, kBayPaint);
    m.cylinder(0.12f, 1.2f, {2.2f, 0.6f, 0}, kSteel);
    m.sphere(0.2f, {2.2f, 1.25f, 0}, kSteel);
    show(pad, kit, m, "sprinkler pad");
    pad.add<tl::BoxCollider>(Vec3(3, 1.5f, 3), Vec3(0, 0.75f, 0)).isTrigger = true;

    tl::Object& spray = world.create("Sprinkler Spray", &pad);
    // The origin is at the nozzle, so scaling in sprayPose makes the water grow out of it and sink
    // back into it.
    spray.setLocalPosition({2.2f, 1.3f, 0});
    ModelBuilder water;
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / 3;
        water.sphere(0.22f, {std::cos(a) * 0.9f, 0.6f, std::sin(a) * 0.9f}, kWater);
        water.sphere(0.16f, {std::cos(a) * 1.6f, 0.2f, std::sin(a) * 1.6f}, kWater);
    }
    water.sphere(0.3f, {0, 0.9f, 0}, kWater);
    spray.add<tl::Renderer>(water.build("spray"), kit.plain).setCastsShadow(false);
    tl::Animator& animator = spray.add<tl::Animator>(sprinklerController());
    animator.pose = sprayPose;
    auto& control = spray.add<MyAnimatorController>();
    control.triggerParameters = {"Spray"};
    // Keeps the water out of sight until the animator first applies its pose.
    spray.setLocalScale({0.001f, 0.001f, 0.001f});

    // Drive on: a spray; the pad re-arms three seconds later.
    auto& relay = pad.add<CollisionAndTriggerHandler>();
    relay.comparingTag = kPlayerTag;
    relay.isTriggerToBeCalled = true;
    relay.isResetAfterTrigger = true;
    // Twice kSprayTime, so the spray has finished and the animator is back in "Idle", the only
    // state that answers the trigger.
    relay.resetAfterTriggerTime = 3;
    relay.triggerCallBack.add(control, &MyAnimatorController::setTrigger, 0);
}

void fence(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& from,
           const Vec3& to) {
    const Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    tl::Object& f = placed(world, "Fence", parent, (from + to) * 0.5f, yawOf(d));
    ModelBuilder m;
    // Roughly one post per 3 units, both ends included: a length of 10 gets four posts 3.33 apart.
    // The minimum of two keeps the division by posts - 1 valid on short fences.
    const int posts = std::max(2, int(length / 3) + 1);
    for (int i = 0; i < posts; ++i) {
        const float z = -length / 2 + length * float(i) / float(posts - 1);
        m.box({0.25f, 1.4f, 0.25f}, {0, 0.7f, z}, barkColours()[2]);
    }
    for (float y : {0.55f, 1.1f}) m.box({0.12f, 0.22f, length}, {0, y, 0}, barkColours()[1]);
    show(f, kit, m, "fence", true);
    f.add<tl::BoxCollider>(Vec3(0.4f, 2.5f, length), Vec3(0, 1.25f, 0));
}

void treeLine(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& from,
              const Vec3& to, int trees) {
    const Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    tl::Object& line = placed(world, "Tree Line", parent, (from + to) * 0.5f, yawOf(d));
    // Built once and shared by every tree in every line; variety comes from each object's offset
    // and scale.
    static const std::shared_ptr<tl::Mesh> tree = forestTreeMesh();
    for (int i = 0; i < trees; ++i) {
        const float t = trees > 1 ? float(i) / float(trees - 1) : 0.5f;
        // Offsets repeat every three trees and scales, 1.3 to 1.75, every four, so a pairing
        // recurs only after twelve. Nothing is random, so a level looks the same on each load.
        const float wobble = (i % 3 == 1 ? 0.8f : i % 3 == 2 ? -0.6f : 0);
        const float scale = 1.3f + 0.15f * float(i % 4);
        tl::Object& o = world.create("Tree", &line);
        o.setLocalPosition({wobble, 0, -length / 2 + length * t});
        o.setLocalScale({scale, scale, scale});
        o.add<tl::Renderer>(tree, kit.plain);
    }
    // A single wall for the line, so there is no driving between the trunks.
    line.add<tl::BoxCollider>(Vec3(1.6f, 4, length), Vec3(0, 2, 0));
}

void ramp(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at, float yaw) {
    tl::Object& base = placed(world, "Ramp", parent, at, yaw);
    tl::Object& slope = world.create("Ramp Slope", &base);
    // Height and tilt belong together: a half length of 3 at 12 degrees drops 0.62, which brings
    // the top of the low -z edge almost exactly to the ground, with no step to climb. The high
    // edge ends near 1.24. Change one and the other has to follow.
    slope.setLocalPosition({0, 0.42f, 0});
    slope.setLocalEulerAngles({-12, 0, 0});
    ModelBuilder m;
    m.box({4, 0.4f, 6}, {0, 0, 0}, barkColours()[1]);
    for (float x : {-1.6f, 0.0f, 1.6f}) m.box({0.3f, 0.42f, 6}, {x, 0.01f, 0}, barkColours()[3]);
    show(slope, kit, m, "ramp", true);
    slope.add<tl::BoxCollider>(Vec3(4, 0.4f, 6));
}

// Scenery built like the log pile but without failsOnTouch: it stops a car and does not end the
// level. The collider matches four rows of logs, about 2.5 high and 2.9 across.
void yardLogs(tl::World& world, const CourseKit& kit, tl::Object& parent, const Vec3& at,
              float yaw) {
    tl::Object& pile = placed(world, "Yard Logs", parent, at, yaw);
    ModelBuilder m;
    logs(m, 5, 4);
    show(pile, kit, m, "yard logs", true);
    pile.add<tl::BoxCollider>(Vec3(5.2f, 2.5f, 3.0f), Vec3(0, 1.25f, 0));
}

void note(tl::Object& object, const std::string& text) {
    object.add<AdsPackage::Utilities::Comment>().text = text;
}

}  // namespace scenes
