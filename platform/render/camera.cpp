/*
 * Turns a camera's settings and its object's placement into matrices, and converts between screen
 * pixels and world points. Both directions measure depth along the camera's forward axis, so a
 * point sent through worldToScreen and back lands where it began. The setters refuse values that
 * would break the projection and keep the old ones. Enabling and disabling add the camera to the
 * world's graphics and take it out again.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace tl {

// Copies the settings alone; the copy joins the graphics through its own onEnable.
Camera::Camera(const Camera& other)
    : ComponentOf<Camera>(other),
      fieldOfView_(other.fieldOfView_),
      near_(other.near_),
      far_(other.far_),
      background_(other.background_),
      clearMode_(other.clearMode_),
      main_(other.main_),
      depth_(other.depth_),
      cullingMask_(other.cullingMask_) {}

void Camera::setFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(degrees > 0 && degrees < 180)) {
        logWarning("Camera field of view " + std::to_string(degrees) + " refused");
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::setClipPlanes(float near, float far) {
    if (!(near > 0 && far > near && std::isfinite(far))) {
        logWarning("Camera clip planes " + std::to_string(near) + ".." + std::to_string(far) +
                   " refused");
        return;
    }
    near_ = near;
    far_ = far;
}

bool Camera::isMain() const {
    return main_ || object().compareTag("MainCamera");
}

bool Camera::seesLayer(int layer) const {
    if (layer < 0 || layer > 31) return true;
    // A mask of 5 (binary 101) sees layers 0 and 2 and not layer 1.
    return (cullingMask_ >> layer) & 1u;
}

float Camera::aspect() const {
    return world().graphics().screen().aspect();
}

// Built from position and rotation without the object's scale, so a scaled object does not distort
// the view. The z flip comes after the inverse: a point 5 ahead of the camera ends at z = -5.
Mat4 Camera::viewMatrix() const {
    // Our world is left-handed (+z forward); view space is OpenGL's (looking down -z).
    const Mat4 placement =
        glm::translate(Mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

Vec3 Camera::worldToScreen(const Vec3& p) const {
    const Vec4 clip = viewProjectionMatrix() * Vec4(p, 1.0f);
    // clip.w is the distance along the view axis; keep it away from zero for the divide.
    float w = clip.w;
    // The sign is kept, so a point just behind the camera is not thrown to the other side.
    if (std::abs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    const Screen& s = world().graphics().screen();
    const float x = (clip.x / w * 0.5f + 0.5f) * float(s.width());
    const float y = (clip.y / w * 0.5f + 0.5f) * float(s.height());
    return {x, y, clip.w};
}

Vec3 Camera::screenToWorld(const Vec3& sp) const {
    const Screen& s = world().graphics().screen();
    // Pixels to -1..1: on a screen 800 wide, x = 600 gives 0.5.
    const float ndcX = sp.x / float(s.width()) * 2.0f - 1.0f;
    const float ndcY = sp.y / float(s.height()) * 2.0f - 1.0f;
    // Half the view's height at distance 1, about 0.577 for 60 degrees; at distance 10 the view
    // reaches 5.77 up and down.
    const float halfHeight = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const Vec3 local(ndcX * halfHeight * aspect() * sp.z, ndcY * halfHeight * sp.z, sp.z);
    return object().position() + object().rotation() * local;
}

Ray Camera::screenToRay(const Vec2& sp) const {
    const Vec3 onNear = screenToWorld(Vec3(sp, near_));
    // The rays spread from the camera's position but start on the near plane, so nothing nearer
    // than that is on them.
    const Vec3 dir = onNear - object().position();
    const float len = glm::length(dir);
    return {onNear, len > 0 ? dir / len : object().forward()};
}

void Camera::onEnable() {
    world().graphics().addCamera(*this);
}
void Camera::onDisable() {
    world().graphics().removeCamera(*this);
}

}  // namespace tl
