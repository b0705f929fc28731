#pragma once
// The game's scenes, in build-list order: the first one opens unless --scene says otherwise.
#include <memory>

#include "main/bot.h"
#include "platform/core/scene_registry.h"

namespace trunkline {

void registerScenes(tl::SceneRegistry& scenes);
// The bot of --autoplay; nullptr while the game has none.
std::unique_ptr<Bot> makeBot();

}  // namespace trunkline
