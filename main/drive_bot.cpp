#include "main/drive_bot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/ui_lookup.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_hit.h"
#include "platform/ui/image.h"

namespace trunkline {

namespace {

using tl::Vec3;

constexpr const char* kPlayerTag = "Player";
constexpr const char* kGateTag = "CheckPoint";
constexpr const char* kBayTag = "ParkingBay";
constexpr const char* kReverseTag = "ReverseBay";
constexpr const char* kObstacleTag = "Obstacle";
constexpr const char* kBarrierTag = "Barrier";

enum KeyIndex { Gas = 0, Brake = 1, Left = 2, Right = 3 };
constexpr tl::Key kKeys[4] = {tl::Key::Up, tl::Key::Down, tl::Key::Left, tl::Key::Right};

// Speeds, metres per second: the open road, a tight turn, coming up to a bay, going in.
constexpr float kCruise = 15;
constexpr float kTurning = 5;
constexpr float kBayRunUp = 7;
constexpr float kIntoBay = 2.5f;
// The steering keys stay up while the aim is this close to straight ahead (degrees).
constexpr float kDeadBand = 2.5f;
// Slower than this the vehicle counts as standing.
constexpr float kStanding = 0.6f;
// A bay is painted at least this long; its trigger box may be smaller.
constexpr float kBayDepth = 7;
// A gate is come up to along its line from this far in front of it.
constexpr float kGateRunIn = 9;
// The point in front of a bay's entrance where the bot lines up.
constexpr float kLineUpOut = 6;
// How far across the bay's line the bot drives before backing round into it, when it comes
// up going across it (the share of its heading along the line is under kCrossing); otherwise
// it loops round onto the line.
constexpr float kPassBy = 6;
constexpr float kPassReach = 6;  // how far ahead on the line across it aims
constexpr float kCrossing = 0.6f;
constexpr int kLoopRound = 2;
// Stood in the bay: the centre is this close.
constexpr float kParkedWithin = 0.3f;
// Headway: the vehicle has to get this far in this long, or it backs off (and then resets).
constexpr float kHeadway = 2;
constexpr double kHeadwayTime = 3;
constexpr double kBackOffTime = 1.3;
constexpr int kBackOffsBeforeReset = 2;
constexpr double kTippedTime = 1.5;
// Seconds on the real clock between two taps of the same screen.
constexpr double kTapGap = 0.5;
// How far ahead obstacles are looked for, and the room kept beside them.
constexpr float kLookAhead = 20;
constexpr float kSampleStep = 0.5f;
// Half the widest vehicle's width, the room kept to a box beside the way, and the extra room
// a swerve round one aims for.
constexpr float kHalfWidth = 1.05f;
constexpr float kMargin = 0.6f;
constexpr float kSwerve = 1.2f;
// Past something that moves: the vehicle is taken as a disc this wide going up to kPassing,
// the obstacle's long axis as a bar this thick; the way ahead is foreseen this far in time.
constexpr float kCarRadius = 2.3f;
constexpr float kBoomThickness = 0.6f;
constexpr float kPassing = 8;
constexpr float kPassingPull = 2.5f;  // metres per second, per second
constexpr float kForesight = 4;
constexpr float kForesightStep = 0.1f;

Vec3 flat(Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : Vec3(0, 0, 0);
}

// Degrees from `from` to `to` about the vertical; positive is to the right (+x facing +z).
float turnTo(const Vec3& from, const Vec3& to) {
    const float cross = from.z * to.x - from.x * to.z;
    return glm::degrees(std::atan2(cross, from.x * to.x + from.z * to.z));
}

// The trigger box's centre in the world (the object's position without one) and its size.
Vec3 boxCentre(const tl::Object& o) {
    const tl::BoxCollider* box = o.get<tl::BoxCollider>();
    return box ? o.transformPoint(box->center) : o.position();
}

float boxDepth(const tl::Object& o) {
    const tl::BoxCollider* box = o.get<tl::BoxCollider>();
    return std::max(box ? box->size.z * o.lossyScale().z : 0.0f, kBayDepth);
}

// Half the footprint's diagonal: the room a box takes up whichever way it turns.
float footprint(const tl::Object& o) {
    const tl::BoxCollider* box = o.get<tl::BoxCollider>();
    if (!box) return 1;
    const Vec3 size = box->size * o.lossyScale();
    return 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
}

bool hasTaggedChild(const tl::Object& o, const char* tag) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const tl::Object* child = o.child(i);
        if (child && child->activeInHierarchy() && child->compareTag(tag)) return true;
    }
    return false;
}

}  // namespace

void DriveBot::beforeFrame(tl::World& world) {
    if (world.sceneLoadCount() != sceneLoads_) {
        sceneLoads_ = world.sceneLoadCount();
        leg_ = Leg::Idle;
        car_ = nullptr;
        goalObject_ = nullptr;
        seen_ = false;
        lastObstacles_.clear();
    }
    for (bool& w : want_) w = false;
    now_ = world.clock().gameTime();

    // The objective comes first: the level waits for it.
    if (isActiveElement(world, "ObjectiveOkButton")) {
        tap(world, "ObjectiveOkButton");
        for (int k = 0; k < 4; ++k) hold(world, k, false);
        return;
    }
    tl::Object* car = world.findWithTag(kPlayerTag);
    if (!car) {
        for (int k = 0; k < 4; ++k) hold(world, k, false);
        return;
    }
    watchVehicle(world, *car);

    Command command{position_, 0};
    Goal goal;
    if (findGoal(world, goal)) {
        if (goal.object != goalObject_) {
            goalObject_ = goal.object;
            passSide_ = 0;
            leg_ = goal.depth > 0 ? Leg::BayApproach : Leg::Gate;
        }
        command = leg_ == Leg::Gate ? towardsGate(goal) : towardsBay(world, goal);
        goalDistance_ = glm::length((goal.centre - position_) * Vec3(1, 0, 1));
    } else {
        leg_ = Leg::Idle;
        goalObject_ = nullptr;
    }
    keepClear(world, command);
    if (!recover(world, command)) drive(command);
    for (int k = 0; k < 4; ++k) hold(world, k, want_[k]);
}

void DriveBot::watchVehicle(tl::World& world, const tl::Object& car) {
    const Vec3 at = car.position();
    const float dt = world.clock().deltaTime();
    if (seen_ && car_ == &car && dt > 0) speed_ = glm::dot(at - position_, forward_) / dt;
    if (!seen_ || car_ != &car) {
        speed_ = 0;
        progressAt_ = at;
        progressTime_ = now_;
    }
    car_ = &car;
    seen_ = true;
    position_ = at;
    const Vec3 f = flat(car.forward());
    if (glm::length(f) > 0) forward_ = f;
    up_ = car.up().y;
}

bool DriveBot::findGoal(tl::World& world, Goal& goal) {
    // An open gate first, the bay once the gates are done.
    for (const char* tag : {kGateTag, kBayTag}) {
        world.findAllWithTag(tag, found_);
        float nearest = INFINITY;
        for (const tl::Object* o : found_) {
            const Vec3 centre = boxCentre(*o);
            const float d = glm::length((centre - position_) * Vec3(1, 0, 1));
            if (d >= nearest) continue;
            nearest = d;
            goal.object = o;
            goal.centre = tag == kBayTag ? o->position() : centre;
            goal.facing = flat(o->forward());
            if (glm::length(goal.facing) == 0) goal.facing = Vec3(0, 0, 1);
            goal.depth = tag == kBayTag ? boxDepth(*o) : 0;
            goal.reverse = tag == kBayTag && hasTaggedChild(*o, kReverseTag);
        }
        if (!goal.object) continue;
        if (tag == kBayTag) throughBarrier(world, goal);
        return true;
    }
    return false;
}

void DriveBot::throughBarrier(tl::World& world, Goal& goal) {
    // A bay behind a barrier is reached through the barrier, as through a gate, once it opens.
    world.findAllWithTag(kBarrierTag, found_);
    for (const tl::Object* barrier : found_) {
        const Vec3 facing = flat(barrier->forward());
        const Vec3 at = barrier->position();
        const float car = glm::dot((position_ - at) * Vec3(1, 0, 1), facing);
        const float bay = glm::dot((goal.centre - at) * Vec3(1, 0, 1), facing);
        if (!(car < -1 && bay > 0)) continue;
        goal = Goal{};
        goal.object = barrier;
        goal.centre = at;
        goal.facing = facing;
        goal.closed = barrierClosed(world, *barrier);
        return;
    }
}

bool DriveBot::barrierClosed(tl::World& world, const tl::Object& barrier) {
    // Looking through the opening at the height of a bonnet: does any part of the barrier
    // stand in the way?
    const Vec3 eye = position_ + Vec3(0, 1.1f, 0);
    const Vec3 through = barrier.position() + Vec3(0, 1.1f, 0) - eye;
    for (const tl::RayHit& hit :
         world.physics().raycastAll(eye, through, glm::length(through) + 1)) {
        const tl::Object* o = hit.object.get();
        const tl::Collider* c = hit.collider.get();
        if (o && c && !c->isTrigger && (o == &barrier || o->isChildOf(barrier))) return true;
    }
    return false;
}

DriveBot::Command DriveBot::towardsGate(const Goal& gate) {
    // Well short of a gate and off its line, first to a point on the line in front of it, so
    // the vehicle comes through square; then along the line and through.
    const Vec3 rel = (position_ - gate.centre) * Vec3(1, 0, 1);
    const float along = glm::dot(rel, gate.facing);
    const float aside = glm::length(rel - gate.facing * along);
    const Vec3 entry = gate.centre - gate.facing * kGateRunIn;
    Command c;
    if (gate.closed) {
        // Waits in front of a barrier till it is up.
        c.aim = gate.centre;
        const float toEntry = glm::length((entry - position_) * Vec3(1, 0, 1));
        c.speed = toEntry < 3 || along > -kGateRunIn * 0.6f ? 0 : kTurning;
        if (c.speed > 0) c.aim = entry;
        return c;
    }
    if (along < -kGateRunIn * 0.6f && aside > 1.5f) {
        c.aim = entry;
        // Slow for the turn onto the line once near the entry point.
        const float turn = std::abs(turnTo(forward_, gate.facing));
        const float toEntry = glm::length((entry - position_) * Vec3(1, 0, 1));
        c.speed = toEntry < 15 && turn > 40 ? kTurning : kCruise;
        const float off = std::abs(turnTo(forward_, flat(c.aim - position_)));
        c.speed = std::min(c.speed, std::max(kTurning, kCruise * (1 - off / 70)));
        return c;
    }
    c.aim = along < -1 ? gate.centre + gate.facing * std::min(along + kGateRunIn * 0.5f, 3.0f)
                       : gate.centre;
    const float off = std::abs(turnTo(forward_, flat(c.aim - position_)));
    c.speed = std::max(kTurning, kCruise * std::clamp(1 - off / 70, 0.0f, 1.0f));
    return c;
}

DriveBot::Command DriveBot::towardsBay(tl::World& world, const Goal& bay) {
    const Vec3 out = bay.facing;
    const Vec3 rel = (position_ - bay.centre) * Vec3(1, 0, 1);
    const float along = glm::dot(rel, out);  // how far out of the bay
    const float aside = glm::length(rel - out * along);
    const float entrance = bay.depth / 2;
    const float heading = glm::dot(forward_, out);  // 1 facing out of the bay
    // A point on the bay's centre line, `ahead` nearer the back than the vehicle.
    auto inwards = [&](float ahead) {
        return bay.centre + out * std::max(along - ahead, -entrance * 0.5f);
    };
    const tl::Object* fill = world.findByName("ParkingFill");
    Command c;
    c.aim = bay.centre;

    switch (leg_) {
        case Leg::BayApproach:
            if (!bay.reverse) {
                // Onto the centre line from in front, then along it; from the side or behind,
                // out to the line-up point first.
                if (along > entrance + 2) {
                    c.aim = inwards(5);
                    c.speed = along > entrance + kLineUpOut + 4 ? kBayRunUp : kIntoBay + 1;
                    if (along < entrance + 3 && aside < 0.8f && heading < -0.9f)
                        leg_ = Leg::BayEnter;
                } else {
                    c.aim = bay.centre + out * (entrance + kLineUpOut + 4);
                    c.speed = kTurning;
                }
            } else if (heading > 0.85f && aside < 1.5f && along > entrance + 2) {
                // Already facing out on the line: back in from here.
                leg_ = Leg::BayLineUp;
            } else if (passSide_ == kLoopRound ||
                       (passSide_ == 0 && std::abs(heading) > kCrossing)) {
                // Facing the bay (or away from it): round in a loop, out along its line, to
                // back in from there.
                passSide_ = kLoopRound;
                c.aim = bay.centre + out * (std::max(along, entrance + 1) + 6);
                c.speed = kTurning;
                if (along > entrance + kLineUpOut - 1 && aside < 0.5f && heading > 0.97f)
                    leg_ = Leg::BayLineUp;
            } else {
                // Going across the front of the bay: on across and a little past its line, to
                // back round into it from there.
                const Vec3 across(out.z, 0, -out.x);
                if (passSide_ == 0) {
                    const float going = glm::dot(forward_, across);
                    const float lying = glm::dot(rel, across);
                    passSide_ =
                        std::abs(going) > 0.3f ? (going > 0 ? 1 : -1) : (lying >= 0 ? 1 : -1);
                }
                // Onto a line across the bay's front, then along it, so the vehicle stands
                // across the bay when it stops.
                const Vec3 way = across * float(passSide_);
                const Vec3 front = bay.centre + out * (entrance + kLineUpOut * 0.8f);
                const Vec3 fromFront = (position_ - front) * Vec3(1, 0, 1);
                const float gone = glm::dot(fromFront, way);
                const float off = glm::dot(fromFront, out);
                c.aim = front + way * std::min(gone + kPassReach, kPassBy + 1);
                c.speed = kTurning;
                if (gone > kPassBy - 0.5f && std::abs(off) < 2.5f) leg_ = Leg::BayLineUp;
            }
            break;
        case Leg::BayLineUp:
            // Stands still before backing in.
            c.aim = bay.centre;
            c.speed = 0;
            if (std::abs(speed_) < kStanding) leg_ = Leg::BayEnter;
            break;
        case Leg::BayEnter:
            c.aim = inwards(5);
            c.speed = along > 1.5f ? kIntoBay : kIntoBay * 0.6f;
            if (bay.reverse) c.speed = -c.speed;
            if (along < kParkedWithin) leg_ = Leg::Parked;
            // Coming in crooked: out along the line again, straightening up, and another go.
            if (along < entrance + 1.5f && aside > 1.2f) leg_ = Leg::BayStraighten;
            break;
        case Leg::BayStraighten:
            // The other way from going in, for a point well out on the bay's line, till
            // straight on it (or well out).
            c.aim = bay.centre + out * (std::max(along, entrance) + 8);
            c.speed = bay.reverse ? kIntoBay : -kIntoBay;
            if ((along > entrance + 6 && aside < 0.4f && std::abs(heading) > 0.97f) ||
                along > entrance + 11)
                leg_ = Leg::BayLineUp;
            // Turned right round: the whole way in again.
            if ((bay.reverse ? heading : -heading) < -0.2f) {
                leg_ = Leg::BayApproach;
                passSide_ = 0;
            }
            break;
        case Leg::Parked:
        default:
            // Still until the bay fills; a little way back in after sliding past the middle.
            c.aim = bay.centre;
            c.speed = 0;
            if (along > 1.2f) {
                c.aim = inwards(4);
                c.speed = bay.reverse ? -1.5f : 1.5f;
            } else if (along < -1.2f && !fill) {
                c.aim = bay.centre + out * (along + 4);
                c.speed = bay.reverse ? 1.5f : -1.5f;
            }
            break;
    }
    return c;
}

void DriveBot::keepClear(tl::World& world, Command& command) {
    std::swap(obstacles_, lastObstacles_);
    obstacles_.clear();
    world.findAllWithTag(kObstacleTag, found_);
    for (const tl::Object* o : found_) obstacles_.push_back({o, o->position(), boxCentre(*o)});
    if (command.speed <= 0) return;

    const Vec3 way = (command.aim - position_) * Vec3(1, 0, 1);
    if (glm::length(way) < 1) return;
    // As far along the way as the goal, even when the aim is a nearer point.
    const float length = std::min(std::max(glm::length(way), goalDistance_), kLookAhead);
    const Vec3 dir = way / glm::length(way);
    const float dt = world.clock().deltaTime();

    // The first obstacle the way runs into: a still one where the vehicle would touch its
    // box, a moving one where its reach begins.
    const Seen* first = nullptr;
    const Seen* firstBefore = nullptr;
    float firstAt = INFINITY;
    for (const Seen& s : obstacles_) {
        if (s.object == goalObject_) continue;
        const Seen* before = nullptr;
        for (const Seen& b : lastObstacles_)
            if (b.object == s.object) before = &b;
        const bool moving = before && dt > 0 && moves(*before, s, dt);
        float at = INFINITY;
        if (moving) {
            const float reach = reachOf(s);
            const Vec3 rel = (s.position - position_) * Vec3(1, 0, 1);
            const float along = glm::dot(rel, dir);
            const float across = glm::length(rel - dir * along);
            if (along > -reach && along < length + reach && across < reach + kCarRadius)
                at = std::max(along - reach, 0.0f);
        } else {
            // Once the bot swerves round one, it keeps clear of it by more till past it.
            const float keep = kHalfWidth + kMargin + (s.object == swerving_ ? kSwerve : 0.0f);
            for (float along = 0; along <= length; along += kSampleStep)
                if (clearanceTo(s, position_ + dir * along) < keep) {
                    at = along;
                    break;
                }
        }
        if (at < firstAt) {
            firstAt = at;
            first = &s;
            firstBefore = moving ? before : nullptr;
        }
    }
    if (!first || firstBefore) swerving_ = nullptr;
    if (!first) return;
    if (firstBefore) {
        passMoving(*firstBefore, *first, dt, dir, command);
        return;
    }
    goRound(*first, dir, command);
}

float DriveBot::clearanceTo(const Seen& s, const Vec3& point) {
    // From the point to the obstacle's box, seen from above.
    const tl::Object& o = *s.object;
    const tl::BoxCollider* box = o.get<tl::BoxCollider>();
    const Vec3 half = box ? box->size * o.lossyScale() * 0.5f : Vec3(0.5f);
    const Vec3 rel = (point - s.centre) * Vec3(1, 0, 1);
    const float x = std::max(std::abs(glm::dot(rel, flat(o.right()))) - half.x, 0.0f);
    const float z = std::max(std::abs(glm::dot(rel, flat(o.forward()))) - half.z, 0.0f);
    return std::sqrt(x * x + z * z);
}

void DriveBot::goRound(const Seen& s, const Vec3& dir, Command& command) {
    // Past the box's corners on the side that needs the smaller swerve.
    const tl::Object& o = *s.object;
    const tl::BoxCollider* box = o.get<tl::BoxCollider>();
    const Vec3 half = box ? box->size * o.lossyScale() * 0.5f : Vec3(0.5f);
    const Vec3 right = flat(o.right()) * half.x, ahead = flat(o.forward()) * half.z;
    const Vec3 side(dir.z, 0, -dir.x);  // to the left of the way
    float leftmost = -INFINITY, rightmost = INFINITY, nearLeft = 0, nearRight = 0;
    for (const Vec3& corner : {right + ahead, right - ahead, -right + ahead, -right - ahead}) {
        const Vec3 rel = (s.centre + corner - position_) * Vec3(1, 0, 1);
        const float across = glm::dot(rel, side), along = glm::dot(rel, dir);
        if (across > leftmost) {
            leftmost = across;
            nearLeft = along;
        }
        if (across < rightmost) {
            rightmost = across;
            nearRight = along;
        }
    }
    const float room = kHalfWidth + kMargin + kSwerve;
    // The side chosen first holds until the vehicle is past.
    if (swerving_ != s.object) {
        swerving_ = s.object;
        swerveLeft_ = std::abs(leftmost + room) < std::abs(rightmost - room);
    }
    const bool byTheLeft = swerveLeft_;
    const float across = byTheLeft ? leftmost + room : rightmost - room;
    const float along = std::max(byTheLeft ? nearLeft : nearRight, 2.0f);
    command.aim = position_ + dir * along + side * across;
    command.speed = std::min(command.speed, kTurning + 3);
}

float DriveBot::reachOf(const Seen& s) {
    // From the object's origin (a swinging boom's pivot) to the far end of its box.
    return glm::length((s.centre - s.position) * Vec3(1, 0, 1)) + footprint(*s.object);
}

bool DriveBot::moves(const Seen& before, const Seen& now, float dt) {
    const Vec3 travel = (now.position - before.position) * Vec3(1, 0, 1);
    const Vec3 armBefore = (before.centre - before.position) * Vec3(1, 0, 1);
    const Vec3 armNow = (now.centre - now.position) * Vec3(1, 0, 1);
    return glm::length(travel) / dt > 0.3f || glm::length(armNow - armBefore) / dt > 0.3f;
}

void DriveBot::passMoving(const Seen& before, const Seen& now, float dt, const Vec3& dir,
                          Command& command) const {
    // Where it will be: its origin going on as it went, its box turning about the origin as
    // it turned. The vehicle, a disc, goes on along the way, speeding up to kPassing.
    const Vec3 velocity = (now.position - before.position) * Vec3(1, 0, 1) / dt;
    const Vec3 armBefore = (before.centre - before.position) * Vec3(1, 0, 1);
    const Vec3 arm = (now.centre - now.position) * Vec3(1, 0, 1);
    const float spin = (std::atan2(arm.x, arm.z) - std::atan2(armBefore.x, armBefore.z));
    const float turnRate = std::remainder(spin, 2 * std::numbers::pi_v<float>) / dt;
    const float half = glm::length(arm) > 0.5f ? glm::length(arm) : 0.0f;
    const float thickness = half > 0 ? kBoomThickness : footprint(*now.object);

    auto hitsWithin = [&](float startSpeed) {
        float travelled = 0, speed = std::max(startSpeed, 0.0f);
        for (float t = 0; t < kForesight; t += kForesightStep) {
            const Vec3 car = position_ + dir * travelled;
            const Vec3 centre = now.position * Vec3(1, 0, 1) + velocity * t +
                                glm::angleAxis(turnRate * t, Vec3(0, 1, 0)) * arm;
            const Vec3 along =
                half > 0 ? flat(centre - (now.position * Vec3(1, 0, 1) + velocity * t)) : Vec3(0);
            // The nearest point of its long axis to the vehicle.
            const Vec3 rel = (car - centre) * Vec3(1, 0, 1);
            const Vec3 closest = centre + along * std::clamp(glm::dot(rel, along), -half, half);
            if (glm::length((car - closest) * Vec3(1, 0, 1)) < kCarRadius + thickness) return true;
            speed = std::min(speed + kPassingPull * kForesightStep, kPassing);
            travelled += speed * kForesightStep;
        }
        return false;
    };
    const float reach = reachOf(now);
    const bool inside =
        glm::length((now.position - position_) * Vec3(1, 0, 1)) < reach + kCarRadius + 0.5f;
    if (inside) {
        // Never stop where it sweeps: through, briskly.
        command.speed = std::max(command.speed, kPassing);
        return;
    }
    if (hitsWithin(speed_))
        command.speed = 0;
    else
        command.speed = std::max(command.speed, kPassing);
}

bool DriveBot::recover(tl::World& world, Command& command) {
    // On its roof or side: the reset button.
    if (up_ < 0.3f) {
        if (tippedSince_ < 0) tippedSince_ = now_;
        if (now_ - tippedSince_ > kTippedTime && tap(world, "ResetCarButton")) {
            ++resets_;
            tippedSince_ = -1;
            progressAt_ = position_;
            progressTime_ = now_;
        }
        return true;
    }
    tippedSince_ = -1;

    if (now_ < backOffUntil_) {
        // Back away from whatever holds it, turning the other way.
        const Vec3 rear = position_ - forward_ * 5.0f;
        const Vec3 side(forward_.z, 0, -forward_.x);
        drive({rear + side * (backOffSteer_ * 3), -4});
        return true;
    }
    if (std::abs(command.speed) < 0.5f || leg_ == Leg::Parked) {
        progressAt_ = position_;
        progressTime_ = now_;
        return false;
    }
    if (glm::length(position_ - progressAt_) > kHeadway) {
        progressAt_ = position_;
        progressTime_ = now_;
        if (now_ - backOffUntil_ > kHeadwayTime * 2) backOffs_ = 0;
        return false;
    }
    if (now_ - progressTime_ < kHeadwayTime) return false;
    progressAt_ = position_;
    progressTime_ = now_;
    if (backOffs_ >= kBackOffsBeforeReset) {
        backOffs_ = 0;
        if (tap(world, "ResetCarButton")) ++resets_;
        return true;
    }
    ++backOffs_;
    backOffUntil_ = now_ + kBackOffTime;
    backOffSteer_ = turnTo(forward_, flat(command.aim - position_)) > 0 ? 1.0f : -1.0f;
    return true;
}

void DriveBot::drive(const Command& c) {
    for (bool& w : want_) w = false;
    const float target = c.speed;
    // Steering: forwards the nose turns towards the aim; backing up the tail does, with the
    // wheels turned the other way.
    const Vec3 to = flat(c.aim - position_);
    if (std::abs(target) > 0.1f && glm::length(to) > 0) {
        const float off = target > 0 ? turnTo(forward_, to) : -turnTo(-forward_, to);
        want_[Right] = off > kDeadBand;
        want_[Left] = off < -kDeadBand;
    }
    // Pedals: the brake slows a vehicle going forwards, the gas one rolling back.
    if (target > 0) {
        if (speed_ < -kStanding || speed_ < target - 0.3f)
            want_[Gas] = true;
        else if (speed_ > target + 1.5f)
            want_[Brake] = true;
    } else if (target < 0) {
        if (speed_ > kStanding || speed_ > target + 0.3f)
            want_[Brake] = true;
        else if (speed_ < target - 1.5f)
            want_[Gas] = true;
    } else {
        want_[Brake] = speed_ > kStanding;
        want_[Gas] = speed_ < -kStanding;
    }
}

void DriveBot::hold(tl::World& world, int key, bool down) {
    if (held_[key] == down) return;
    held_[key] = down;
    if (down)
        world.input().queueKeyDown(kKeys[key]);
    else
        world.input().queueKeyUp(kKeys[key]);
}

bool DriveBot::tap(tl::World& world, const char* element) {
    const double real = world.clock().realTime();
    if (real - lastTap_ < kTapGap) return false;
    const auto centre = elementCentre(world, element);
    if (!centre) return false;
    world.input().queueTap(*centre);
    lastTap_ = real;
    return true;
}

}  // namespace trunkline
