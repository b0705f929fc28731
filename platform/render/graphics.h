#pragma once
// The rendering model of a World: the screen, the cameras, renderers and particle effects
// that are enabled, the light, and which renderers the cameras see. Drawing is done by a
// backend when one is set; headless there is none and everything else still holds.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/frustum.h"
#include "platform/render/lighting.h"
#include "platform/render/picture.h"
#include "platform/render/render_backend.h"
#include "platform/render/screen.h"
#include "platform/render/visibility_index.h"

namespace tl {

class World;
class Object;
class Camera;
class Renderer;
class ParticleEffect;

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class Graphics {
  public:
    Graphics(World& world, int width, int height);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    World& world() const { return world_; }

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    int screenWidth() const { return screen_.width(); }
    int screenHeight() const { return screen_.height(); }
    void setScreenSize(int width, int height) { screen_.setSize(width, height); }

    // Inside a step of a background load, the lighting that scene's build sets: it takes
    // effect when the scene switches in, if the build changed it.
    Lighting& lighting();
    const Lighting& lighting() const;
    // The World's, at the end of a background load: what its build set goes live, or away.
    void commitStaged();
    void discardStaged();

    // Once per frame: tells renderers' objects when they come into or leave every camera's
    // view.
    void updateVisibility();
    // Once per frame: hands the frame to the backend, if any.
    void render();

    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* backend() const { return backend_.get(); }
    bool headless() const { return !backend_; }
    // A debugging line in world space, drawn over the scene in the next rendered frame only
    // (call it every frame to keep it). A frame without lines costs nothing.
    void drawLine(const Vec3& from, const Vec3& to, const Color& color);
    // The lines of the last rendered frame (headless too).
    const std::vector<DebugLine>& debugLines() const { return shownLines_; }

    // A picture of what the camera sees; std::nullopt headless or on a bad size.
    std::optional<Picture> capture(const Camera& camera, int width, int height);
    int drawCalls() const { return backend_ ? backend_->drawCalls() : 0; }

    // The first enabled camera that is main, or nullptr.
    Camera* mainCamera() const;
    // Enabled cameras, renderers and effects on active objects, in the order enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleEffect*>& particleEffects() const { return particleEffects_; }
    // Cameras by increasing depth (equal depths in the order enabled).
    std::vector<Camera*> camerasInDrawOrder() const;
    // The renderers inside this camera's view and culling mask, in the order enabled.
    std::vector<Renderer*> renderersSeenBy(const Camera& camera) const;
    // The same, into a list the caller keeps (a frame that asks need not allocate).
    void collectRenderersSeenBy(const Camera& camera, std::vector<Renderer*>& out) const;
    // Where the renderers are kept for the cameras' queries.
    const VisibilityIndex& visibilityIndex() const { return index_; }

  private:
    std::vector<DebugLine> pendingLines_, shownLines_;

    friend class Camera;
    friend class Renderer;
    friend class ParticleEffect;

    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addRenderer(Renderer& r);
    void removeRenderer(Renderer& r);
    void meshChanged(Renderer& r);
    void addParticleEffect(ParticleEffect& e);
    void removeParticleEffect(ParticleEffect& e);
    // Calls the visibility hook on every component of the object.
    void tellVisibility(Object& object, bool visible);

    World& world_;
    Screen screen_;
    Lighting lighting_;
    std::optional<Lighting> stagedLighting_;  // a background build's, with what it started from
    Lighting stagedFrom_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    struct View {
        const Camera* camera;
        Frustum frustum;
    };
    std::vector<View> visibilityViews_;
    VisibilityIndex index_;
    std::uint64_t visibilityPass_ = 0;
    std::uint64_t enableCount_ = 0;
    std::vector<Renderer*> seen_;                   // seen by the last pass, then by this one
    std::vector<Renderer*> seenNow_;                // scratch of updateVisibility
    std::vector<Ref<Renderer>> visibilityChanges_;  // scratch of updateVisibility
    std::vector<Ref<Component>> visibilityHooks_;   // scratch of tellVisibility
    std::vector<ParticleEffect*> particleEffects_;
};

}  // namespace tl
