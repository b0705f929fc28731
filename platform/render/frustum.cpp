#include "platform/render/frustum.h"

namespace tl {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::intersects(const Bounds& box) const {
    if (box.empty()) return false;
    for (const Vec4& p : planes_) {
        // The corner furthest along the plane normal; if even that is outside, all are.
        const Vec3 n(p);
        const Vec3 far(n.x >= 0 ? box.max().x : box.min().x, n.y >= 0 ? box.max().y : box.min().y,
                       n.z >= 0 ? box.max().z : box.min().z);
        if (glm::dot(n, far) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::holds(const Bounds& box) const {
    if (box.empty()) return false;
    for (const Vec4& p : planes_) {
        // The corner least far along the plane normal; if that is inside, all are.
        const Vec3 n(p);
        const Vec3 near(n.x >= 0 ? box.min().x : box.max().x, n.y >= 0 ? box.min().y : box.max().y,
                        n.z >= 0 ? box.min().z : box.max().z);
        if (glm::dot(n, near) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::contains(const Vec3& point) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    return true;
}

}  // namespace tl
