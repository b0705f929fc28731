#pragma once
// Keeps the chase camera on its object behind the vehicle the level controller drives: the
// garage's choice is only known once the controller has read it, and a new choice (a restart
// in the same scene) snaps the camera behind the new vehicle.
#include "platform/core/component.h"

class ChaseCurrentVehicle : public tl::ComponentOf<ChaseCurrentVehicle> {
  protected:
    void onFrame() override;
};
