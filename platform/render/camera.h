#pragma once
// A perspective camera looking along its object's forward (+z) axis. Screen positions are in
// pixels: x from the left edge, y from the bottom edge; the aspect ratio follows the screen.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/bounds.h"
#include "platform/render/frustum.h"
#include "platform/render/ray.h"

namespace tl {

class Camera : public ComponentOf<Camera> {
  public:
    enum class ClearMode { Sky, SolidColor, DepthOnly };

    Camera() = default;
    Camera(const Camera& other);

    // Vertical field of view in degrees, strictly between 0 and 180.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    // 0 < near < far; anything else is refused with a warning.
    void setClipPlanes(float near, float far);

    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }
    ClearMode clearMode() const { return clearMode_; }
    void setClearMode(ClearMode mode) { clearMode_ = mode; }

    // Main when flagged so, or when its object is tagged "MainCamera".
    bool isMain() const;
    void setMain(bool main) { main_ = main; }
    // Cameras draw in increasing depth order; later ones draw over earlier ones.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    // Bit n set: objects on layer n are drawn and count for visibility. Layers outside
    // 0..31 are always seen.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool seesLayer(int layer) const;
    // seesLayer of the object's layer; a camera that sees every layer (most do) does not
    // read the object at all, which spares a cache miss per renderer in the view.
    bool seesLayerOf(const Object& o) const {
        return cullingMask_ == 0xffffffffu || seesLayer(o.layer());
    }

    float aspect() const;  // screen width over height
    // World to view space in OpenGL convention (the camera looks down -z of view space).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    Frustum frustum() const { return Frustum(viewProjectionMatrix()); }
    bool intersectsFrustum(const Bounds& box) const { return frustum().intersects(box); }

    // x, y in screen pixels; z = distance in front of the camera (negative behind it).
    Vec3 worldToScreen(const Vec3& world) const;
    // The inverse: a screen point at distance z in front of the camera.
    Vec3 screenToWorld(const Vec3& screen) const;
    // From the near plane through the screen point, away from the camera.
    Ray screenToRay(const Vec2& screen) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    Color background_{0.19f, 0.30f, 0.47f, 1};
    ClearMode clearMode_ = ClearMode::Sky;
    bool main_ = false;
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xffffffffu;
};

}  // namespace tl
