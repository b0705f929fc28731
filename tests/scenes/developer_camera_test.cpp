// The scenes where the screenshot camera makes sense carry it on their main camera, free to
// fly, while the developer tools are on; without them no scene has it.
#include <gtest/gtest.h>

#include <string>

#include "devtools/screen_shot_script.h"
#include "main/build_list.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"

using AdsPackage::Utilities::ScreenShotScript;

namespace {

class DeveloperCamera : public ::testing::TestWithParam<const char*> {
  protected:
    DeveloperCamera() { trunkline::registerScenes(w.scenes()); }
    ScreenShotScript* toolOnMainCamera(bool devTools) {
        w.app().setDeveloperMode(devTools);
        EXPECT_TRUE(w.loadSceneNow(GetParam()));
        w.frame();
        const tl::Camera* camera = w.graphics().mainCamera();
        EXPECT_NE(camera, nullptr);
        return camera ? camera->get<ScreenShotScript>() : nullptr;
    }
    tl::World w{tl::WorldOptions::quiet()};
};

}  // namespace

TEST_P(DeveloperCamera, IsOnTheMainCameraOnlyWithTheToolsOn) {
    EXPECT_EQ(toolOnMainCamera(false), nullptr);
    const ScreenShotScript* tool = toolOnMainCamera(true);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->AllowMovement);
    EXPECT_EQ(w.findAll<ScreenShotScript>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DeveloperCamera,
                         ::testing::Values("Main", "CharacterSelection", "MainMenu", "GamePlay"),
                         [](const auto& info) { return std::string(info.param); });
