#pragma once
// An axis-aligned rectangle in screen pixels (y up from the bottom edge).
#include "platform/core/math.h"

namespace tl {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower edges inside, upper edges outside, so rectangles that touch never both contain
    // a point on the shared edge.
    bool contains(const Vec2& p) const {
        return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace tl
