#pragma once
// The --autoplay player for the whole app: the driver in the gameplay scene, the runner's bot
// everywhere else (the runner, and the menus it taps through as before).
#include "main/bot.h"
#include "main/drive_bot.h"
#include "main/runner_bot.h"

namespace trunkline {

class SceneBot : public Bot {
  public:
    void beforeFrame(tl::World& world) override;

    const DriveBot& driver() const { return driver_; }

  private:
    RunnerBot runner_;
    DriveBot driver_;
};

}  // namespace trunkline
