/*
 * Looks for a name among the world's objects first and the GUI's button captions second, so an
 * object wins when both carry it.
 */
#include "main/ui_lookup.h"

#include "platform/core/world.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace trunkline {

namespace {

// An immediate-mode button laid out in the last GUI pass, found by its caption.
const tl::Gui::ButtonItem* guiButton(tl::World& world, const std::string& label) {
    for (const tl::Gui::ButtonItem& b : world.ui().gui().buttons())
        if (b.label == label) return &b;
    return nullptr;
}

}  // namespace

bool isActiveElement(tl::World& world, const std::string& name) {
    return world.findByName(name) != nullptr || guiButton(world, name) != nullptr;
}

std::optional<tl::Vec2> elementCentre(tl::World& world, const std::string& name) {
    tl::Object* o = world.findByName(name);
    if (!o) {
        if (const tl::Gui::ButtonItem* b = guiButton(world, name)) return b->rect.center();
        return std::nullopt;
    }
    const tl::UiRect* rect = o->get<tl::UiRect>();
    // An object without a UiRect has no place on screen. isActiveElement can thus be true where
    // this returns nothing, as a button with the same caption is not tried.
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

}  // namespace trunkline
