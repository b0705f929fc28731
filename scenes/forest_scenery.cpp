/*
 * Supplies the outdoor backdrop: a main camera carrying its own sky, two vertex-built plant meshes
 * and a helper that places copies of a mesh. The colour lists for the background and sky must not
 * be empty, as their first entries are used.
 */
#include "scenes/forest_scenery.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"

namespace scenes {

tl::Camera& buildSkyCamera(tl::World& world, const tl::Vec3& at, const tl::Vec3& lookAt,
                           float fieldOfView) {
    tl::Object& cameraObject = world.create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.setPosition(at);
    // The two points must differ, or there is no direction to look in.
    cameraObject.setRotation(tl::quatLookRotation(lookAt - at));
    tl::Camera& camera = cameraObject.add<tl::Camera>();
    camera.setMain(true);
    camera.setFieldOfView(fieldOfView);
    camera.setBackgroundColor(backgroundColours().front());

    tl::Object& sky = world.create("Sky", &cameraObject);
    // As a child of the camera the sky moves and turns with it. At 400 units a height of 520 spans
    // about 66 degrees (260 / 400 either way), so a much wider view would show the background
    // colour past its edges.
    sky.setLocalPosition({0, 0, 400});
    auto material = std::make_shared<tl::Material>("sky", tl::Color::white(), tl::Material::kSky);
    const SkyPair first = skyPairs().front();
    material->setColor("_ColorHigh", first.top);
    material->setColor("_ColorLow", first.bottom);
    sky.add<tl::Renderer>(tl::Mesh::quad(900, 520), material).setCastsShadow(false);
    return camera;
}

std::shared_ptr<tl::Mesh> forestTreeMesh() {
    ModelBuilder tree;
    tree.cylinder(0.35f, 3.0f, {0, 1.5f, 0}, barkColours()[0]);
    tree.sphere(1.5f, {0, 3.6f, 0}, kLeaves);
    tree.sphere(1.1f, {0.9f, 3.0f, -0.3f}, kLightLeaves);
    tree.sphere(1.0f, {-0.9f, 3.1f, 0.2f}, kLeaves);
    return tree.build("tree");
}

std::shared_ptr<tl::Mesh> forestBushMesh() {
    ModelBuilder bush;
    bush.sphere(0.7f, {0, 0.35f, 0}, kDarkGrass, {1.4f, 0.8f, 1});
    bush.sphere(0.5f, {0.7f, 0.3f, 0.1f}, kLightLeaves, {1.2f, 0.8f, 1});
    return bush.build("bush");
}

void plant(tl::World& world, tl::Object& parent, const std::string& name,
           const std::shared_ptr<tl::Mesh>& mesh, const std::shared_ptr<tl::Material>& material,
           std::span<const Planting> spots) {
    for (const Planting& p : spots) {
        tl::Object& o = world.create(name, &parent);
        // This is a world position, so an offset on the parent does not shift the plants. The
        // trunk starts at y = 0, so scaling keeps it standing on the ground. Copies share one mesh
        // and one material.
        o.setPosition(p.at);
        o.setLocalScale({p.scale, p.scale, p.scale});
        o.add<tl::Renderer>(mesh, material);
    }
}

}  // namespace scenes
