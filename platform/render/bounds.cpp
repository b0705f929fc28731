#include "platform/render/bounds.h"

#include <cmath>

namespace tl {

namespace {
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Bounds Bounds::fromMinMax(const Vec3& min, const Vec3& max) {
    Bounds b;
    b.encapsulate(min);
    b.encapsulate(max);
    return b;
}

Bounds Bounds::fromCenterSize(const Vec3& center, const Vec3& size) {
    const Vec3 half = glm::abs(size) * 0.5f;
    return fromMinMax(center - half, center + half);
}

void Bounds::encapsulate(const Vec3& point) {
    // A NaN corner would make every later test false in odd ways; leave it out.
    if (!finite(point)) return;
    if (empty_) {
        min_ = max_ = point;
        empty_ = false;
        return;
    }
    min_ = glm::min(min_, point);
    max_ = glm::max(max_, point);
}

void Bounds::encapsulate(const Bounds& other) {
    if (other.empty_) return;
    encapsulate(other.min_);
    encapsulate(other.max_);
}

bool Bounds::contains(const Vec3& p) const {
    return !empty_ && p.x >= min_.x && p.y >= min_.y && p.z >= min_.z && p.x <= max_.x &&
           p.y <= max_.y && p.z <= max_.z;
}

bool Bounds::intersects(const Bounds& o) const {
    if (empty_ || o.empty_) return false;
    return min_.x <= o.max_.x && max_.x >= o.min_.x && min_.y <= o.max_.y && max_.y >= o.min_.y &&
           min_.z <= o.max_.z && max_.z >= o.min_.z;
}

Bounds Bounds::transformed(const Mat4& m) const {
    Bounds out;
    if (empty_) return out;
    // The box around the eight transformed corners of an affine transform: the transformed
    // centre, give or take the half extents carried by the absolute value of the matrix.
    const Vec3 center = (min_ + max_) * 0.5f;
    const Vec3 half = (max_ - min_) * 0.5f;
    const Vec3 middle = Vec3(m * Vec4(center, 1.0f));
    Vec3 reach(0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) reach[row] += std::fabs(m[col][row]) * half[col];
    if (finite(middle) && finite(reach)) {
        out.min_ = middle - reach;
        out.max_ = middle + reach;
        out.empty_ = false;
        return out;
    }
    // A matrix with non-finite values: the corners that stay finite, one by one.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? max_.x : min_.x, (i & 2) ? max_.y : min_.y,
                          (i & 4) ? max_.z : min_.z);
        out.encapsulate(Vec3(m * Vec4(corner, 1.0f)));
    }
    return out;
}

}  // namespace tl
