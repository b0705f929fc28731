#pragma once
// The game's scenes, in build-list order: the first one opens unless --scene says otherwise.
#include <memory>

#include "main/bot.h"
#include "platform/core/scene_registry.h"

namespace tl {
class World;
}

namespace trunkline {

void registerScenes(tl::SceneRegistry& scenes);
// The bot of --autoplay.
std::unique_ptr<Bot> makeBot();
// The game's fields of the --summary line.
void addSummaryFields(tl::World& world);

}  // namespace trunkline
