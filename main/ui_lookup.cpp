#include "main/ui_lookup.h"

#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace trunkline {

bool isActiveElement(tl::World& world, const std::string& name) {
    return world.findByName(name) != nullptr;
}

std::optional<tl::Vec2> elementCentre(tl::World& world, const std::string& name) {
    tl::Object* o = world.findByName(name);
    if (!o) return std::nullopt;
    const tl::UiRect* rect = o->get<tl::UiRect>();
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

}  // namespace trunkline
