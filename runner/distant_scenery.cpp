/*
 * Wraps each child piece that is more than half a span behind the main camera forward by whole
 * spans.
 */
#include "runner/distant_scenery.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"

void DistantScenery::onFrame() {
    const tl::Camera* camera = world().graphics().mainCamera();
    // A span of zero or less would keep the inner loop from ending.
    if (!camera || span <= 0) return;
    const float behind = camera->object().position().x - span * 0.5f;
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        tl::Object* piece = object().child(i);
        tl::Vec3 p = piece->position();
        if (p.x >= behind) continue;
        while (p.x < behind) p.x += span;
        piece->setPosition(p);
    }
}
