#pragma once
// The share screen of the runner scene: the captured picture fitted into a frame, the
// picture/clip format switch, the share and close buttons, and a status line.
class ShareUIController;
class UIManager;
namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

// Builds the screen (hidden) under `parent`, wires its buttons to `ui` and sets the screen
// controller's share fields; also makes the sharer that takes the picture when a game ends.
ShareUIController& buildShareScreen(tl::World& world, tl::Object& parent, UIManager& ui);

}  // namespace scenes
