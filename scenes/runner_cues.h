#pragma once
// What the runner shows about what can kill, over the game view and under its dialogs: the
// turn arrow by the score ("TurnArrow", with "FlipFlash" behind it while a flip is
// announced), the red edge glow of a hold-up ("HeldUpCue") and the animal's strain.
class GameManager;
class PlayerController;
namespace tl {
class World;
}

namespace scenes {

void buildRunnerCues(tl::World& world, GameManager& manager, PlayerController& player);

}  // namespace scenes
