#pragma once
// The loading screens: the one the app starts in and the one every shell transition passes
// through. Both are the same screen; the loading manager knows which it is by the scene's
// name.
namespace tl {
class World;
}

namespace scenes {

void buildLoadingScene(tl::World& world);

}  // namespace scenes
