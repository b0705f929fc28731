#pragma once
// The garage scene "Garage": the vehicles one at a time turning on a lit display stand in a
// forest clearing, the coin balance, the shown vehicle's name and ratings, the arrows, the
// buy button with its three dialogs, and the ways on (level selection, gameplay) and back.
namespace tl {
class SceneSteps;
}

namespace scenes {

void addGarageSteps(tl::SceneSteps& steps);

}  // namespace scenes
