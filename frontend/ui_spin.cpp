/*
 * Adds a turn about Z each frame, sized by elapsed real seconds.
 */
#include "frontend/ui_spin.h"

#include "platform/core/world.h"

void UiSpin::onFrame() {
    object().rotate({0, 0, degreesPerSecond * float(world().clock().realDeltaTime())});
}
