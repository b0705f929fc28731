#pragma once
// Stand-in for the runner screens until they exist: the first pointer press starts the run,
// and a few seconds after a death the scene restarts. The runner screens replace it.
#include "platform/core/component.h"
#include "runner/game_state.h"

class StandInRunStarter : public tl::ComponentOf<StandInRunStarter> {
  public:
    float restartDelay = 3.0f;  // seconds of game time after a death

  protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

  private:
    void onStateChanged(GameState newState, GameState oldState);
    bool restartScheduled_ = false;
};
