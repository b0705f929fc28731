#pragma once
// The HUD's speedometer: the level controller's vehicle's speed on the label on this object,
// in kilometres an hour ("42 km/h"), backing up counted as speed too.
#include "platform/core/component.h"

class SpeedReadout : public tl::ComponentOf<SpeedReadout> {
  public:
    // Metres a second of the vehicle the level controller drives; 0 without one.
    static float currentSpeed();

  protected:
    void onFrame() override;

  private:
    int shown_ = -1;
};
