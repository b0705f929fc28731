#pragma once
// An axis-aligned box in world or local space. An empty box (nothing added yet) intersects
// nothing, so a renderer without geometry is never visible.
#include "platform/core/math.h"

namespace tl {

class Bounds {
  public:
    Bounds() = default;
    static Bounds fromMinMax(const Vec3& min, const Vec3& max);
    static Bounds fromCenterSize(const Vec3& center, const Vec3& size);

    bool empty() const { return empty_; }
    const Vec3& min() const { return min_; }
    const Vec3& max() const { return max_; }
    Vec3 center() const { return (min_ + max_) * 0.5f; }
    Vec3 size() const { return max_ - min_; }
    Vec3 extents() const { return size() * 0.5f; }

    // Grows the box to take in a point or another box.
    void encapsulate(const Vec3& point);
    void encapsulate(const Bounds& other);
    bool contains(const Vec3& point) const;
    bool intersects(const Bounds& other) const;
    // The box around this one after a transform (all eight corners taken in).
    Bounds transformed(const Mat4& m) const;

  private:
    Vec3 min_{0, 0, 0};
    Vec3 max_{0, 0, 0};
    bool empty_ = true;
};

}  // namespace tl
