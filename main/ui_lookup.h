#pragma once
// Finding UI elements by object name (or an immediate-mode button by its caption), for input
// scripts and tests.
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace tl {
class World;
}

namespace trunkline {

bool isActiveElement(tl::World& world, const std::string& name);
// Screen centre (pixels from the bottom-left) of the active UI element with this name.
std::optional<tl::Vec2> elementCentre(tl::World& world, const std::string& name);

}  // namespace trunkline
