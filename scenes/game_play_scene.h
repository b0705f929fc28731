#pragma once
// The gameplay scene "GamePlay": a lumber yard in the forest holding the ten level courses and
// the free-driving yard, the four garage vehicles (the chosen one drives, a chase camera
// behind it), the HUD (clock, gate counter, parking meter, speed, pause, reset and the drive
// pads), the objective screen, the level's won and lost dialogs, the pause screen and the
// back key's exit dialog.
namespace tl {
class SceneSteps;
}

namespace scenes {

void addGamePlaySteps(tl::SceneSteps& steps);

}  // namespace scenes
