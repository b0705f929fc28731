#pragma once
// Turns a UI element slowly about the screen's axis (a sunburst behind a reward), on the
// real clock so it keeps turning while the game is paused.
#include "platform/core/component.h"

class UiSpin : public tl::ComponentOf<UiSpin> {
  public:
    float degreesPerSecond = 20;

  protected:
    void onFrame() override;
};
