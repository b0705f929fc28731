#pragma once
// The start screen's daily-reward button and the reward popup it opens.
class UIManager;
namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

void buildDailyRewardScreens(tl::World& world, tl::Object& root, UIManager& ui);

}  // namespace scenes
