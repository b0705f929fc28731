#pragma once
// Draws a mesh with a material at its object's placement. Becoming visible or invisible to
// the cameras is reported to every component of the object (onBecameVisible/Invisible).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace tl {

class Renderer final : public ComponentOf<Renderer> {
  public:
    Renderer() = default;
    Renderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    // A copy shares the mesh and the material the original draws with; it starts invisible.
    Renderer(const Renderer& other);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);

    // The material as set, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: a copy of the shared one made on the first call, so
    // changing it changes this renderer only. Never null.
    std::shared_ptr<Material> material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    // Draws a blob shadow under the object.
    bool castsShadow() const { return castsShadow_; }
    void setCastsShadow(bool casts) { castsShadow_ = casts; }

    // The box around the transformed mesh; empty without a mesh.
    Bounds worldBounds() const;
    // Seen by at least one camera as of the last visibility pass.
    bool isVisible() const { return visible_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class Graphics;
    friend class VisibilityIndex;

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    bool castsShadow_ = false;
    bool visible_ = false;

    // Kept by the visibility index: the tree this renderer is in, its leaf there, and its
    // place in the index's list.
    void* indexTree_ = nullptr;
    int indexLeaf_ = -1;
    std::size_t indexSlot_ = SIZE_MAX;
    // When it was last enabled (visibility is told in that order) and the last visibility
    // pass that saw it.
    std::uint64_t enableOrder_ = 0;
    std::uint64_t seenPass_ = 0;

    mutable Bounds cachedBounds_;
    mutable std::uint64_t cachedTransform_ = 0;
    mutable std::uint64_t cachedMeshVersion_ = 0;
};

}  // namespace tl
