#pragma once
// The ten courses of level mode and the free-driving yard, all in one lumber yard in the
// forest: each level's gates, bay, obstacles and hints under its own root object, and its
// start, countdown and objective in the level controller's list.
namespace tl {
class World;
}

namespace scenes {

struct CourseKit;

// Adds level `index` (0-based, below kLevelCount) to the kit's controller.
void buildLevel(tl::World& world, const CourseKit& kit, int index);
// The free-mode yard: ramps and log piles to drive round, no goals.
void buildFreeYard(tl::World& world, const CourseKit& kit);

}  // namespace scenes
