#pragma once
// The meadow behind the shell's screens (the loading screens and the main menu): a soft sky,
// grass and a few trees and bushes, seen by the scene's camera. The main menu puts its log
// and the chosen animal in front of it.
namespace tl {
class Camera;
class World;
}  // namespace tl

namespace scenes {

// Returns the scene's main camera.
tl::Camera& buildMenuBackdrop(tl::World& world);

}  // namespace scenes
