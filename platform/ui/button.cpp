/*
 * Turns a release over the button into a click, provided it is interactable and active at that
 * moment.
 */
#include "platform/ui/button.h"

namespace tl {

void Button::onPointerUp(const Vec2&, bool overThis) {
    if (overThis && interactable() && isActiveAndEnabled()) onClick_.raise();
}

}  // namespace tl
