/*
 * Registers a canvas with the UI system while it is enabled and works out its size and scale from
 * the current screen on each call.
 */
#include "platform/ui/canvas.h"

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_system.h"

namespace tl {

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = get<CanvasScaler>();
    // Without an enabled scaler, one canvas unit is one screen pixel.
    if (!scaler || !scaler->enabled()) return 1;
    const Graphics& g = world().graphics();
    return scaler->scaleFactor(float(g.screenWidth()), float(g.screenHeight()));
}

Rect Canvas::screenRect() const {
    const Graphics& g = world().graphics();
    return {0, 0, float(g.screenWidth()), float(g.screenHeight())};
}

bool Canvas::isRoot() const {
    const Object* parent = object().parent();
    // The search starts at the parent, so this canvas cannot find itself.
    return !parent || !parent->getInParent<Canvas>();
}

void Canvas::onEnable() {
    world().ui().addCanvas(*this);
}
void Canvas::onDisable() {
    world().ui().removeCanvas(*this);
}

}  // namespace tl
