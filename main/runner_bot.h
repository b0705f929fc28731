#pragma once
// The --autoplay player of the runner. It looks at what a person sees: the branches and coins
// on the segments ahead and which side of the trunk they are on, whether the animal is held
// up, whether a turn is under way and which way the line turns. It turns branches out of the
// way and, when nothing is in the way, coins on top. It taps through the normal input path.
// It never touches the random generator.
#include <array>
#include <vector>

#include "main/bot.h"
#include "platform/core/math.h"

class GameManager;

namespace tl {
class Object;
}

namespace trunkline {

class RunnerBot : public Bot {
  public:
    RunnerBot();
    void beforeFrame(tl::World& world) override;

    // The four sides of the trunk, as seen from the animal on top of it.
    enum Side { Up = 0, Forward = 1, Down = 2, Back = 3 };
    // The side that comes up after `turns` quarter turns in the given direction (+1 about +x).
    static Side sideComingUp(int turns, int direction);
    // The frame of the last tap it decided on (tests look at the scene at that moment).
    long long lastTapFrame() const { return lastTapFrame_; }

  private:
    struct Obstacle {
        int x;                        // the segment's position along the line
        std::array<bool, 4> blocked;  // by Side
    };
    struct Coin {
        float x;
        Side side;
    };
    // The standing segments of the line within [fromX, toX], into segments_, in line order.
    void segmentsWithin(const GameManager& manager, float fromX, float toX);
    // Both look at the segments gathered by segmentsWithin.
    void lookAhead(float fromX, float toX);
    void lookForCoins(float fromX, float toX);
    // Steers for the next obstacle; false when none is in the way.
    bool steerPastObstacle(float px, int direction, const Obstacle* next);
    // With no branch in the way: turns the nearest coin ahead on top, if that is safe.
    bool steerToCoin(float px, int direction, const Obstacle* next);
    bool turnIsSafe(float px, int direction) const;

    // Kept between frames: no allocation per frame.
    std::vector<tl::Object*> segments_;
    std::vector<tl::Object*> parts_;
    std::vector<Obstacle> obstacles_;
    std::vector<Coin> coins_;
    bool tap_ = false;  // this frame's decision
    long long lastTapFrame_ = -1000;
    long long startTapFrame_ = -1000;
};

}  // namespace trunkline
