#pragma once
// The --autoplay driver of a level. It looks at what a player sees: the vehicle tagged
// "Player", the active checkpoint gate ("CheckPoint"), the parking bay ("ParkingBay", with a
// "ReverseBay" arrow when it is backed into), obstacles ("Obstacle"), barriers ("Barrier")
// and the HUD's parking fill. It confirms the objective, drives for each gate in turn (round
// still obstacles, waiting for moving ones to clear the way), goes through the barrier in
// front of the bay once it is up, then drives (or backs) into the bay and stands still until
// it fills. It holds the arrow keys through the normal input path and presses the reset
// button when the vehicle is stuck or on its roof. It never reads the timer's or the vehicle
// controller's state.
#include <vector>

#include "main/bot.h"
#include "platform/core/math.h"

namespace tl {
class Object;
}

namespace trunkline {

class DriveBot : public Bot {
  public:
    void beforeFrame(tl::World& world) override;

    // Times the bot pressed the reset button.
    int resets() const { return resets_; }

  private:
    // Where the bot is in the level: its way to the goal in sight.
    enum class Leg { Gate, BayApproach, BayLineUp, BayEnter, BayStraighten, Parked, Idle };
    struct Goal {
        tl::Vec3 centre{0, 0, 0};
        tl::Vec3 facing{0, 0, 1};  // along the ground
        float depth = 0;           // a bay's length, entrance to back
        bool reverse = false;
        bool closed = false;  // a barrier still down
        const tl::Object* object = nullptr;
    };
    struct Seen {
        const tl::Object* object;
        tl::Vec3 position;  // its origin
        tl::Vec3 centre;    // of its box
    };
    struct Command {
        tl::Vec3 aim{0, 0, 0};
        float speed = 0;  // wanted, metres per second; negative backing up
    };

    // The vehicle's placement and speed from how it moved since the last frame.
    void watchVehicle(tl::World& world, const tl::Object& car);
    bool findGoal(tl::World& world, Goal& goal);
    // Makes the goal the barrier in front of the bay, while the vehicle is outside it.
    void throughBarrier(tl::World& world, Goal& goal);
    bool barrierClosed(tl::World& world, const tl::Object& barrier);
    Command towardsGate(const Goal& gate);
    Command towardsBay(tl::World& world, const Goal& bay);
    // Moves the aim round a still obstacle in the way; waits for a moving one to clear it.
    void keepClear(tl::World& world, Command& command);
    static float reachOf(const Seen& s);
    static float clearanceTo(const Seen& s, const tl::Vec3& point);
    // Aims past the nearer side of a still obstacle in the way.
    void goRound(const Seen& s, const tl::Vec3& dir, Command& command);
    static bool moves(const Seen& before, const Seen& now, float dt);
    // Waits short of a moving obstacle until the way past it is foreseen clear.
    void passMoving(const Seen& before, const Seen& now, float dt, const tl::Vec3& dir,
                    Command& command) const;
    // Presses the reset button, or backs off a wall, when the vehicle makes no headway.
    bool recover(tl::World& world, Command& command);
    void drive(const Command& command);
    void hold(tl::World& world, int key, bool down);
    bool tap(tl::World& world, const char* element);

    Leg leg_ = Leg::Idle;
    const tl::Object* car_ = nullptr;
    const tl::Object* goalObject_ = nullptr;
    float goalDistance_ = 0;
    // How the bot comes round to back into a bay: -1 or 1 across its front that way, 2 in a
    // loop onto its line; 0 not chosen yet.
    int passSide_ = 0;
    tl::Vec3 position_{0, 0, 0};
    tl::Vec3 forward_{0, 0, 1};
    float up_ = 1;
    float speed_ = 0;
    double now_ = 0;
    bool seen_ = false;
    int sceneLoads_ = -1;

    // Keys wanted this frame and keys held down.
    bool want_[4] = {false, false, false, false};
    bool held_[4] = {false, false, false, false};

    // Headway: where the vehicle was when it last got anywhere, and since when.
    tl::Vec3 progressAt_{0, 0, 0};
    double progressTime_ = 0;
    double backOffUntil_ = -1;
    float backOffSteer_ = 0;
    int backOffs_ = 0;
    double tippedSince_ = -1;
    double lastTap_ = -100;
    int resets_ = 0;
    double stoppedSince_ = -1;

    const tl::Object* swerving_ = nullptr;  // the still obstacle being gone round
    bool swerveLeft_ = false;

    std::vector<tl::Object*> found_;
    std::vector<Seen> obstacles_;
    std::vector<Seen> lastObstacles_;
};

}  // namespace trunkline
