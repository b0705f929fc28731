#pragma once
// The on-screen driving controls of a level, over the course: steering pads at the bottom left,
// the brake and gas pedals at the bottom right. Each is a HoldButton named for input scripts
// ("SteerLeftButton", "SteerRightButton", "BrakeButton", "GasButton"); the keys work as well.
#include "platform/core/ref.h"

class VehicleController;

namespace tl {
class HoldButton;
class Object;
class World;
}  // namespace tl

namespace scenes {

struct DriveControls {
    tl::Ref<tl::HoldButton> gas;
    tl::Ref<tl::HoldButton> brake;
    tl::Ref<tl::HoldButton> steerLeft;
    tl::Ref<tl::HoldButton> steerRight;
};

// Under `screen`, a full-screen element of a canvas with the 1920x1080 reference.
DriveControls buildDriveControls(tl::World& world, tl::Object& screen);
// The controller drives from these controls (every vehicle of a level can share them: only the
// active one drives).
void wireDriveControls(VehicleController& controller, const DriveControls& controls);

}  // namespace scenes
