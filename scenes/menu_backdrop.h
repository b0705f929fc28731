#pragma once
// The meadow behind the shell's screens (the loading screens and the main menu): a soft sky,
// grass and a few trees and bushes, seen by the scene's camera. The main menu puts its log
// and the chosen animal in front of it.
namespace tl {
class World;
}

namespace scenes {

void buildMenuBackdrop(tl::World& world);

}  // namespace scenes
