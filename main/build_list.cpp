#include "main/build_list.h"

namespace trunkline {

void registerScenes(tl::SceneRegistry&) {
    // The game's scenes are added here as they are built.
}

std::unique_ptr<Bot> makeBot() {
    return nullptr;
}

}  // namespace trunkline
