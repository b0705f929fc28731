#include "scenes/developer_camera.h"

#include "devtools/dev_switch.h"
#include "devtools/screen_shot_script.h"
#include "platform/core/object.h"

namespace scenes {

void addDeveloperCamera(tl::Object& camera) {
    if (!DevSwitch::on()) return;
    auto& shots = camera.add<AdsPackage::Utilities::ScreenShotScript>();
    shots.AllowMovement = true;
}

}  // namespace scenes
