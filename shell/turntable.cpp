/*
 * Scales each turn by the frame's length, keeping the speed independent of frame rate.
 */
#include "shell/turntable.h"

#include "platform/core/world.h"

namespace AdsPackage {

void Turntable::onFrame() {
    object().rotate({0, degreesPerSecond * world().clock().realDeltaTime(), 0}, true);
}

}  // namespace AdsPackage
