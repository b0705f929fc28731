#include "main/drive_bot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/ui_lookup.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"

namespace trunkline {

namespace {

using tl::Vec3;

constexpr const char* kPlayerTag = "Player";
constexpr const char* kGateTag = "CheckPoint";
constexpr const char* kBayTag = "ParkingBay";
constexpr const char* kReverseTag = "ReverseBay";
constexpr const char* kObstacleTag = "Obstacle";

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
// A bay without a trigger box to measure is taken as this long.
constexpr float kBayDepth = 6;
// The point in front of a bay's entrance where the bot lines up.
constexpr float kLineUpOut = 6;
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
constexpr float kClearance = 2.5f;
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
    return box ? box->size.z * o.lossyScale().z : kBayDepth;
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
            leg_ = goal.depth > 0 ? Leg::BayApproach : Leg::Gate;
        }
        command = leg_ == Leg::Gate ? towardsGate(goal) : towardsBay(world, goal);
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
        if (goal.object) return true;
    }
    return false;
}

DriveBot::Command DriveBot::towardsGate(const Goal& gate) {
    // Short of a gate, aim at a point on its line a little ahead, so the vehicle comes
    // through it square; past it (or from the side), straight at its middle.
    const Vec3 rel = (position_ - gate.centre) * Vec3(1, 0, 1);
    const float along = glm::dot(rel, gate.facing);
    const float distance = glm::length(rel);
    Command c;
    c.aim = gate.centre;
    if (along < -1 && distance < 30) {
        const float reach = std::clamp(distance * 0.5f, 4.0f, 12.0f);
        c.aim = gate.centre + gate.facing * std::min(along + reach, 3.0f);
    }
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
            } else {
                // Out along the centre line, facing out, to back in from there.
                c.aim = bay.centre + out * (std::max(along, entrance + 1) + 6);
                c.speed = kTurning;
                if (along > entrance + kLineUpOut - 1 && aside < 0.5f && heading > 0.97f)
                    leg_ = Leg::BayLineUp;
            }
            break;
        case Leg::BayLineUp:
            // Stands still before backing in.
            c.aim = bay.centre;
            c.speed = 0;
            if (std::abs(speed_) < kStanding) leg_ = Leg::BayEnter;
            break;
        case Leg::BayEnter:
            c.aim = inwards(4);
            c.speed = along > 1.5f ? kIntoBay : kIntoBay * 0.6f;
            if (bay.reverse) c.speed = -c.speed;
            if (along < kParkedWithin) leg_ = Leg::Parked;
            // Come in crooked: out again and another go.
            if (along < entrance + 1 && aside > 1.2f) leg_ = Leg::BayApproach;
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
    const float length = std::min(glm::length(way), kLookAhead);
    const Vec3 dir = way / glm::length(way);
    const Vec3 side(dir.z, 0, -dir.x);  // to the left of the way
    const float dt = world.clock().deltaTime();

    // The nearest obstacle whose reach comes into the way.
    const Seen* nearest = nullptr;
    float nearestAlong = INFINITY;
    for (const Seen& s : obstacles_) {
        if (s.object == goalObject_) continue;
        const float reach = reachOf(s);
        const Vec3 rel = (s.position - position_) * Vec3(1, 0, 1);
        const float along = glm::dot(rel, dir);
        if (along < -reach || along > length + reach) continue;
        if (std::abs(glm::dot(rel, side)) > reach + kClearance) continue;
        if (along < nearestAlong) {
            nearestAlong = along;
            nearest = &s;
        }
    }
    if (!nearest) return;

    const Seen* before = nullptr;
    for (const Seen& b : lastObstacles_)
        if (b.object == nearest->object) before = &b;
    if (before && dt > 0 && moves(*before, *nearest, dt)) {
        passMoving(*before, *nearest, dt, dir, command);
        return;
    }
    // Round a still one on the side the vehicle is already on.
    const float reach = reachOf(*nearest);
    const float across = glm::dot((nearest->position - position_) * Vec3(1, 0, 1), side);
    if (std::abs(across) > reach + kClearance) return;
    const float away = across > 0 ? -1.0f : 1.0f;
    command.aim = nearest->position + side * (away * (reach + kClearance + 1.5f));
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
