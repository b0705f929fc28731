#pragma once
// The six planes of a camera's view volume, for culling boxes.
#include <array>

#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace tl {

class Frustum {
  public:
    Frustum() = default;
    // From a view-projection matrix with OpenGL clip space (-w..w on every axis).
    explicit Frustum(const Mat4& viewProjection);

    // True when the box is at least partly inside. Conservative near the corners of the
    // volume (a box just outside a corner may count as inside), which is fine for culling.
    bool intersects(const Bounds& box) const;
    bool contains(const Vec3& point) const;
    // True when the whole box is inside (a box that is not may still intersect).
    bool holds(const Bounds& box) const;
    // Each plane as (normal, d), the normal pointing inwards and of unit length.
    const std::array<Vec4, 6>& planes() const { return planes_; }

  private:
    // Each plane as (normal, d) with normal pointing inwards: inside when dot(n, p) + d >= 0.
    std::array<Vec4, 6> planes_{};
};

}  // namespace tl
