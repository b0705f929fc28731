/*
 * Draws and logs but casts no ray: an object at (2, 0, 5) with distance 3 gets a line from (2,
 * 0.5, 5) to (5, 0.5, 5).
 */
#include "devtools/blocking_ray_testing.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

void BlockingRayTesting::onFrame() {
    const tl::Vec3 from = object().position() + tl::Vec3(0, 0.5f, 0);
    world().graphics().drawLine(from, from + tl::Vec3(distance, 0, 0), tl::Color(0, 0, 1, 1));
    tl::logDebug("Blocking ray testing ");
}
