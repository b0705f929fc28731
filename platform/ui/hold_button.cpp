/*
 * Updates over_ during a drag; hitting a child, such as a label, counts as the control.
 */
#include "platform/ui/hold_button.h"

#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace tl {

void HoldButton::onPointerDrag(const Vec2& p) {
    const Object* hit = world().ui().eventSystem().elementAt(p);
    over_ = hit && (hit == &object() || hit->isChildOf(object()));
}

}  // namespace tl
