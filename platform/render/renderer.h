#pragma once
// Draws a mesh with a material at its object's placement. Becoming visible or invisible to
// the cameras is reported to every component of the object (onBecameVisible/Invisible).
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace tl {

class Renderer : public ComponentOf<Renderer> {
  public:
    Renderer() = default;
    Renderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    // A copy shares the mesh and the material the original draws with; it starts invisible.
    Renderer(const Renderer& other);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        judged_ = false;
    }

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

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    bool castsShadow_ = false;
    bool visible_ = false;

    // What the last visibility pass judged: unchanged cameras and these unchanged, the
    // answer stands without a test.
    bool judged_ = false;
    std::uint64_t judgedTransform_ = 0;
    std::uint64_t judgedMesh_ = 0;
    int judgedLayer_ = 0;

    mutable Bounds cachedBounds_;
    mutable std::uint64_t cachedTransform_ = 0;
    mutable std::uint64_t cachedMeshVersion_ = 0;
};

}  // namespace tl
