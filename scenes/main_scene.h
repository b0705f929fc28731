#pragma once
// The runner scene "Main": the trunk line, the animal on its carrier, the camera, the sky,
// the pace and colour handlers and the game services.
namespace tl {
class World;
}

namespace scenes {

constexpr const char* kMainScene = "Main";

void buildMainScene(tl::World& world);

}  // namespace scenes
