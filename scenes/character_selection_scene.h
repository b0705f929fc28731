#pragma once
// The selection scene "CharacterSelection": the nine animals in a row on a wooden stage in a
// meadow, the title, the coin balance, the middle animal's name, the select button, the arrows
// and the way back to the runner.
namespace tl {
class World;
}

namespace scenes {

inline constexpr const char* kCharacterSelectionScene = "CharacterSelection";

void buildCharacterSelectionScene(tl::World& world);

}  // namespace scenes
