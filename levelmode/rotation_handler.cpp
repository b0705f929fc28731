/*
 * Scaling by frame time keeps the turn independent of frame rate; the axis is not normalised, so
 * its length scales the speed too.
 */
#include "levelmode/rotation_handler.h"

#include "platform/core/world.h"

namespace AdsPackage::Utilities {

void RotationHandler::onFrame() {
    object().rotate(rotationAxis * speed * world().clock().deltaTime());
}

}  // namespace AdsPackage::Utilities
