#pragma once
// The shell's one way of changing scene: the target's name goes under "SceneToLoad" and the
// loading scene opens, which goes on to the target. The write always comes before the load.
#include <string>

namespace tl {
class World;
}

namespace AdsPackage {

class SceneTransition {
  public:
    static void to(tl::World& world, const std::string& sceneName);
};

}  // namespace AdsPackage
