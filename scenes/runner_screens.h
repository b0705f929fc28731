#pragma once
// The runner scene's screens: start screen, HUD, pause, settings, the revive offer, the
// not-enough-coins and game-over dialogs, with the services behind their buttons.
class GameManager;
namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

// The price of a revive in coins, as the gem button passes it.
inline constexpr int kRevivePrice = 30;
// Coins a watched video pays on the start screen.
inline constexpr int kVideoCoins = 25;

// Returns the screens' canvas object.
tl::Object& buildRunnerScreens(tl::World& world, GameManager& manager);

}  // namespace scenes
