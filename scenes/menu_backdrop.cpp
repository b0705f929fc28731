#include "scenes/menu_backdrop.h"

#include <memory>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "scenes/forest_scenery.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"

namespace scenes {

namespace {

using tl::Vec3;

// The camera stands in front of the meadow (at -z) looking along +z, a little down.
const Vec3 kCameraAt{0, 2.5f, -12};
const Vec3 kCameraLookAt{0, 1.5f, 0};

}  // namespace

tl::Camera& buildMenuBackdrop(tl::World& world) {
    tl::Camera& camera = buildSkyCamera(world, kCameraAt, kCameraLookAt, 40);

    tl::Object& meadow = world.create("Meadow");
    auto plain = std::make_shared<tl::Material>("meadow", tl::Color::white());
    ModelBuilder grass;
    grass.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    // A darker band of grass in the distance gives the meadow some depth.
    grass.box({400, 0.2f, 40}, {0, -0.08f, 45}, kDarkGrass);
    meadow.add<tl::Renderer>(grass.build("meadow"), plain);

    // A fixed layout: the same meadow every time. The middle stays open for the buttons.
    const auto tree = forestTreeMesh();
    const auto bush = forestBushMesh();
    const Planting trees[] = {{{-15, 0, 10}, 1.4f}, {{-9, 0, 16}, 1.7f}, {{-3, 0, 22}, 1.5f},
                              {{4, 0, 19}, 1.3f},   {{10, 0, 13}, 1.5f}, {{17, 0, 18}, 1.8f},
                              {{-22, 0, 20}, 1.6f}, {{24, 0, 24}, 1.6f}};
    plant(world, meadow, "Tree", tree, plain, trees);
    const Planting bushes[] = {{{-11, 0, 5}, 1.1f}, {{-6, 0, 8}, 0.9f}, {{2, 0, 9}, 1.0f},
                               {{7, 0, 4}, 1.2f},   {{12, 0, 7}, 0.9f}, {{-1, 0, 14}, 1.3f}};
    plant(world, meadow, "Bush", bush, plain, bushes);
    return camera;
}

}  // namespace scenes
