#pragma once
// The level-selection scene "LevelSelection": the game-mode panel (levels or free driving),
// the level panel with its ten level buttons, the notice that free driving is still locked,
// and the ways back to the main menu and the garage.
namespace tl {
class SceneSteps;
}

namespace scenes {

// The levels of level mode; the level panel has a button for each.
inline constexpr int kLevelCount = 10;

void addLevelSelectionSteps(tl::SceneSteps& steps);

}  // namespace scenes
