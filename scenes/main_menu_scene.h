#pragma once
// The main menu: the way into the runner, level selection and the garage, the coin balance,
// the shell's rewarded video, the sound and motion switches, the links, the welcome bonus on
// the first start, and the exit dialog of the back key.
namespace tl {
class World;
}

namespace scenes {

// Coins the main menu's video pays.
inline constexpr int kMenuVideoCoins = 50;

void buildMainMenuScene(tl::World& world);

}  // namespace scenes
