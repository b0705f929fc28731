#pragma once
// The --autoplay player of the runner. It looks at what a person sees: the branches on the
// segments ahead and which side of the trunk they stick out of, whether the animal is held
// up, whether a turn is under way and which way the line turns. It taps through the normal
// input path. It never touches the random generator.
#include <array>
#include <vector>

#include "main/bot.h"
#include "platform/core/math.h"

namespace tl {
class Object;
}

namespace trunkline {

class RunnerBot : public Bot {
  public:
    void beforeFrame(tl::World& world) override;

    // The four sides of the trunk, as seen from the animal on top of it.
    enum Side { Up = 0, Forward = 1, Down = 2, Back = 3 };
    // The side that comes up after `turns` quarter turns in the given direction (+1 about +x).
    static Side sideComingUp(int turns, int direction);

  private:
    struct Obstacle {
        int x;                        // the segment's position along the line
        std::array<bool, 4> blocked;  // by Side
    };
    void lookAhead(tl::World& world, float fromX, float toX);

    std::vector<tl::Object*> parts_;  // kept between frames: no allocation per frame
    std::vector<Obstacle> obstacles_;
    long long lastTapFrame_ = -1000;
    long long startTapFrame_ = -1000;
};

}  // namespace trunkline
