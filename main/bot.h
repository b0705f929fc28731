#pragma once
// A player-like policy for --autoplay. It reads the scene as a person would see it and
// presses the pointer through the normal input path, once per frame before the frame runs.
namespace tl {
class World;
}

namespace trunkline {

class Bot {
  public:
    virtual ~Bot() = default;
    virtual void beforeFrame(tl::World& world) = 0;
};

}  // namespace trunkline
