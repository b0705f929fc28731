/*
 * Works out a graphic's final colour from its own and the tint of an enabled control.
 */
#include "platform/ui/ui_graphic.h"

#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"

namespace tl {

Color UiGraphic::drawColor() const {
    const Selectable* s = get<Selectable>();
    if (!s || !s->enabled()) return color_;
    const Color t = s->currentColor();
    // Alpha multiplies too: a tint alpha of 0.5 halves the opacity.
    return {color_.r * t.r, color_.g * t.g, color_.b * t.b, color_.a * t.a};
}

UiRect* UiGraphic::rect() const {
    return get<UiRect>();
}

}  // namespace tl
