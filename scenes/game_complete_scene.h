#pragma once
// The result scene "GameComplete" after a level: a finish arch at the end of a forest road,
// the won or the lost screen with the level's number, the reward counting into the coin
// balance after a win, the ways on (next level, again, home) and the rate prompt that opens
// after enough won levels.
namespace tl {
class SceneSteps;
}

namespace scenes {

void addGameCompleteSteps(tl::SceneSteps& steps);

}  // namespace scenes
