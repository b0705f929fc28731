/*
 * Connects an object's mesh and material to the world's graphics, which it joins when enabled and
 * leaves when disabled. The material stays shared until material() is asked for a private one.
 * World bounds are computed on demand and cached.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace tl {

Renderer::Renderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {}

// ownMaterial_ is not copied, so material() on the copy makes a new instance instead of handing
// out the one it shares with the original.
Renderer::Renderer(const Renderer& other)
    : ComponentOf<Renderer>(other),
      mesh_(other.mesh_),
      material_(other.material_),
      castsShadow_(other.castsShadow_) {}

void Renderer::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // SIZE_MAX means the renderer has no place in the visibility index, so there is nothing to
    // update.
    if (indexSlot_ != SIZE_MAX) world().graphics().meshChanged(*this);
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // The new material counts as shared, so the next material() call copies it again.
    ownMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (ownMaterial_ && material_) return material_;
    if (material_) {
        material_ = std::make_shared<Material>(*material_);
        material_->setName(material_->name() + " (Instance)");
    } else {
        logWarning("Renderer on '" + object().name() +
                   "' has no material; made a default one for it");
        material_ = std::make_shared<Material>("Default (Instance)");
    }
    ownMaterial_ = true;
    return material_;
}

Bounds Renderer::worldBounds() const {
    if (!mesh_) return {};
    const std::uint64_t version = object().transformVersion();
    // Mesh versions differ between meshes, so swapping the mesh also invalidates the cached box
    // and setMesh() needn't reset it.
    if (cachedMeshVersion_ != mesh_->version() || cachedTransform_ != version) {
        cachedBounds_ = mesh_->bounds().transformed(object().localToWorld());
        cachedMeshVersion_ = mesh_->version();
        cachedTransform_ = version;
    }
    return cachedBounds_;
}

void Renderer::onEnable() {
    world().graphics().addRenderer(*this);
}

void Renderer::onDisable() {
    Graphics& g = world().graphics();
    g.removeRenderer(*this);
    if (!visible_) return;
    // Cleared before the others are told, so a component that asks isVisible() in its callback
    // already gets false.
    visible_ = false;
    // A renderer on an object that is being destroyed just goes; nobody is left to tell.
    if (!object().destroying()) g.tellVisibility(object(), false);
}

}  // namespace tl
