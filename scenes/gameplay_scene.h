#pragma once
// The gameplay scene "GamePlay", for now a stand-in until level mode is playable: the chosen
// vehicle parked on a forest road, a sign that level mode is on its way, the chosen level
// (or free driving) and vehicle, and the way home.
namespace tl {
class SceneSteps;
}

namespace scenes {

void addGamePlaySteps(tl::SceneSteps& steps);

}  // namespace scenes
