#pragma once
// The placement of a UI element inside its parent's rectangle. Anchors are fractions of the
// parent rectangle (min = max: a point, apart: a stretch); sizeDelta is the size beyond the
// anchors' span and anchoredPosition the pivot's offset from the anchors, both in canvas
// units; the pivot is a fraction of this rectangle. The object's local scale scales the
// rectangle about its pivot (and everything below it). Rotation is not used.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace tl {

class Canvas;

class UiRect : public ComponentOf<UiRect> {
  public:
    UiRect() = default;

    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    const Vec2& pivot() const { return pivot_; }
    // Values that are not finite numbers are refused with a warning.
    void setAnchorMin(const Vec2& v);
    void setAnchorMax(const Vec2& v);
    void setAnchors(const Vec2& min, const Vec2& max);
    void setAnchoredPosition(const Vec2& v);
    void setSizeDelta(const Vec2& v);
    void setPivot(const Vec2& v);

    // Where the element is on the screen, in pixels, through the parents up to the canvas.
    // Parents without a UiRect pass their parent's rectangle through.
    Rect screenRect() const;
    bool containsScreenPoint(const Vec2& screen) const;
    // Width and height in canvas units.
    Vec2 size() const;
    // The root canvas this element is under, or nullptr.
    Canvas* canvas() const;

  private:
    bool accept(const Vec2& v, const char* what) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace tl
