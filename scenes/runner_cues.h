#pragma once
// What the runner shows about what can kill, over the game view and under its dialogs: the
// turn arrow by the score ("TurnArrow", with "FlipFlash" behind it while a flip is
// announced), the red edge glow of a hold-up ("HeldUpCue") and the animal's strain.
class GameManager;
class PlayerController;
namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

// `canvas` is the runner screens' canvas; the cues go first in it, under the screens.
void buildRunnerCues(tl::World& world, tl::Object& canvas, GameManager& manager,
                     PlayerController& player);

}  // namespace scenes
