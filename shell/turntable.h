#pragma once
// Turns its object slowly about the world's up axis, as a model on a display stand. Real
// time, so a paused shell does not freeze the display.
#include "platform/core/component.h"

namespace AdsPackage {

class Turntable : public tl::ComponentOf<Turntable> {
  public:
    float degreesPerSecond = 18;

  protected:
    void onFrame() override;
};

}  // namespace AdsPackage
