#pragma once
// The vocabulary the level courses are built from: dirt tracks, checkpoint gates, parking
// bays, cone rows, log piles, lumber stacks, a barrier that opens, a spinning log boom, hint
// zones, a sprinkler on a re-arming pad, fences and tree lines. Each piece is scene data:
// objects, colliders, tags and the wiring of their events to the level controller and HUD.
//
// Conventions the driving bot relies on: the vehicle's chassis is tagged "Player"; a gate is
// a direct child of its chain, tagged "CheckPoint", with its trigger where the vehicle must
// pass and its local +z the way through; a bay is tagged "ParkingBay", stands on the ground at
// its centre with its local +z out of its open side, and a bay to reverse into has a child
// tagged "ReverseBay"; whatever fails the level on touch is tagged "Obstacle", a barrier that
// opens "Barrier".
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

class GameController;

namespace tl {
class Image;
class Material;
class Mesh;
class Object;
class World;
}  // namespace tl

namespace AdsPackage::Utilities {
class CheckPointCollectorManager;
class MyAnimatorController;
class ObjectSwitch;
}  // namespace AdsPackage::Utilities

namespace scenes {

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kCheckPointTag = "CheckPoint";
inline constexpr const char* kParkingBayTag = "ParkingBay";
inline constexpr const char* kReverseBayTag = "ReverseBay";
inline constexpr const char* kObstacleTag = "Obstacle";
inline constexpr const char* kBarrierTag = "Barrier";
// The HUD label the checkpoint chains find their counter by.
inline constexpr const char* kCheckpointCounterTag = "CheckpointCounter";

// What every piece of a course shares: materials, meshes and the scene objects the pieces
// wire their events to.
struct CourseKit {
    std::shared_ptr<tl::Material> plain;
    std::shared_ptr<tl::Material> wood;
    tl::Ref<GameController> controller;
    tl::Ref<tl::Image> parkingFill;  // the HUD's parking meter
    tl::Ref<tl::Object> hints;       // the HUD's layer for hint labels
    // Switched by an obstacle before it fails the level, so the failure reads "CRASHED!"
    // rather than "TIME'S UP!".
    tl::Ref<AdsPackage::Utilities::ObjectSwitch> crashNotice;   // switched on
    tl::Ref<AdsPackage::Utilities::ObjectSwitch> timeUpNotice;  // switched off
};

CourseKit makeCourseKit(tl::World& world);

// A dirt track along the points (on the ground, `width` wide), a strip between each pair.
void dirtTrack(tl::World& world, const CourseKit& kit, tl::Object& parent,
               const std::vector<tl::Vec3>& points, float width);
// A flat patch of packed earth or concrete (the yard's floor), centred at `at`.
void yardFloor(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
               const tl::Vec2& size, float yaw = 0);

// The chain of gates of a level: a CheckPointCollectorManager whose children are the gates.
// Its last gate raises `lastCheckPointCompletionEvent`, which the level wires.
AdsPackage::Utilities::CheckPointCollectorManager& checkpointChain(tl::World& world,
                                                                   tl::Object& parent);
// A gate at `at` facing `yaw` degrees (0: driven through towards +z), `width` between posts:
// two posts, a banner and a trigger; the vehicle passing covers it.
tl::Object& checkpointGate(tl::World& world, const CourseKit& kit,
                           AdsPackage::Utilities::CheckPointCollectorManager& chain,
                           const tl::Vec3& at, float yaw, float width);

// A parking bay at `at` whose open side faces `yaw` (0: the entrance is towards +z): painted
// lines, a trigger that fills the HUD's meter while the vehicle stands in it and completes
// the level once full. `reverse` paints an arrow: back in.
tl::Object& parkingBay(tl::World& world, const CourseKit& kit, tl::Object& parent,
                       const tl::Vec3& at, float yaw, bool reverse = false);

// Obstacles: touching one fails the level.
void coneRow(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& from,
             const tl::Vec3& to, int cones);
void logPile(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
             float yaw);
void lumberStack(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
                 float yaw);
// A log boom spinning on a post at `at`, `reach` from the post to its tip: a moving hazard.
void spinningLog(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
                 float reach, float degreesPerSecond);

// A striped boom across `width` at `at` (facing `yaw`, driven through towards its +z) that
// swings up when its animator's "Open" is turned on; returns its remote control.
AdsPackage::Utilities::MyAnimatorController& barrier(tl::World& world, const CourseKit& kit,
                                                     tl::Object& parent, const tl::Vec3& at,
                                                     float yaw, float width);

// A zone that shows a hint on the HUD while the vehicle is in it.
void hintZone(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
              const tl::Vec3& size, const std::string& hint);
// A hint shown on the HUD once switched on (the level wires its objective's confirmation to
// it) and hidden `seconds` later.
AdsPackage::Utilities::ObjectSwitch& openingHint(tl::World& world, const CourseKit& kit,
                                                 tl::Object& parent, const std::string& hint,
                                                 float seconds);
// A sprinkler on a pad: driving over the pad sets it spraying; it re-arms a moment later.
void sprinklerPad(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at);

// Bounds: a rail fence (solid) from one point to another, and a line of trees (solid trunks).
void fence(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& from,
           const tl::Vec3& to);
void treeLine(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& from,
              const tl::Vec3& to, int trees);
// Harmless yard furniture: a ramp to drive over and a pile of logs that only stops you.
void ramp(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
          float yaw);
void yardLogs(tl::World& world, const CourseKit& kit, tl::Object& parent, const tl::Vec3& at,
              float yaw);

// A designer's note on an object.
void note(tl::Object& object, const std::string& text);

}  // namespace scenes
