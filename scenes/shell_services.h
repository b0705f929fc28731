#pragma once
// The services every screen of the app reaches through its buttons: the app's identity and
// links, the shell's sound player and wallet, and the rewarded-video entry points. Each scene
// that has buttons builds them; the runner's screens and the shell's screens alike.
namespace tl {
class World;
}

namespace scenes {

void buildShellServices(tl::World& world);

}  // namespace scenes
