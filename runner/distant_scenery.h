#pragma once
// Far scenery behind the line (cloud banks in Main). The line is endless, so each piece that falls
// behind the camera is moved a whole span ahead: the same few pieces make an endless backdrop.
#include "platform/core/component.h"

class DistantScenery : public tl::ComponentOf<DistantScenery> {
  public:
    float span = 700;  // world units along x covered by the pieces; wider than the view

  protected:
    void onFrame() override;
};
