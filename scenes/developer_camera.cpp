/*
 * Adds a screenshot component with free movement to the given camera, or leaves the camera
 * untouched while developer tools are off.
 */
#include "scenes/developer_camera.h"

#include "devtools/screen_shot_script.h"
#include "platform/core/object.h"
#include "shell/dev_settings.h"

namespace scenes {

void addDeveloperCamera(tl::Object& camera) {
    if (!AdsPackage::DevSettings::developerTools()) return;
    auto& shots = camera.add<AdsPackage::Utilities::ScreenShotScript>();
    shots.AllowMovement = true;
}

}  // namespace scenes
