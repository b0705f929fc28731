#pragma once
// Far hills and trees behind the line. The line is endless, so each piece that falls behind
// the camera is moved a whole span ahead: the same few pieces make an endless backdrop.
#include "platform/core/component.h"

class DistantScenery : public tl::ComponentOf<DistantScenery> {
  public:
    float span = 160;  // world units along x covered by the pieces

  protected:
    void onFrame() override;
};
