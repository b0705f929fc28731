#pragma once
// The developer's on-screen log, added to a scene under --dev: hidden until the backquote
// key, a dark panel along the left with the log label and its three controls.
namespace tl {
class World;
}

namespace scenes {

void addLogOverlay(tl::World& world);

}  // namespace scenes
