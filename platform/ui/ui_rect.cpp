#include "platform/ui/ui_rect.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"

namespace tl {

namespace {

// A rectangle in some element's own units, and how those units map to screen pixels:
// pixel = offset + scale * unit.
struct Frame {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
};

// The topmost object at or above `o` that has a canvas, or nullptr.
const Object* rootCanvasObject(const Object& o) {
    const Object* found = nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<Canvas>()) found = p;
    return found;
}

Frame place(const Frame& parent, const UiRect& r, const Object& o) {
    const Vec2 a0 = parent.min + r.anchorMin() * parent.size;
    const Vec2 a1 = parent.min + r.anchorMax() * parent.size;
    const Vec2 size = (a1 - a0) + r.sizeDelta();
    const Vec2 pivotAt = a0 + (a1 - a0) * r.pivot() + r.anchoredPosition();
    Frame f;
    f.size = size;
    f.min = -r.pivot() * size;
    f.scale = parent.scale * Vec2(o.localScale().x, o.localScale().y);
    f.offset = parent.offset + parent.scale * pivotAt;
    return f;
}

// The frame of an element placed from the frame at the canvas (or the top of the hierarchy)
// down, its parent's first; a hit test asks this of many elements, so no list is made.
Frame frameBelow(const Object& o, const Object* top, const Frame& atTop) {
    const Object* parent = o.parent();
    const Frame above = parent && parent != top ? frameBelow(*parent, top, atTop) : atTop;
    const UiRect* r = o.get<UiRect>();
    return r ? place(above, *r, o) : above;
}

Frame frameOf(const UiRect& target) {
    const Object& self = target.object();
    const Object* top = rootCanvasObject(self);
    const Graphics& g = target.world().graphics();
    const Vec2 screen(float(g.screenWidth()), float(g.screenHeight()));

    Frame f;
    if (top) {
        const float s = top->get<Canvas>()->scaleFactor();
        f.size = screen / s;
        f.scale = Vec2(s, s);
    } else {
        f.size = screen;
    }
    if (top == &self) return f;

    return frameBelow(self, top, f);
}

}  // namespace

bool UiRect::accept(const Vec2& v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    logWarning(std::string("UI rect ") + what + " on '" + object().name() +
               "' is not a finite number; ignored");
    return false;
}

void UiRect::setAnchorMin(const Vec2& v) {
    if (accept(v, "anchorMin")) anchorMin_ = v;
}
void UiRect::setAnchorMax(const Vec2& v) {
    if (accept(v, "anchorMax")) anchorMax_ = v;
}
void UiRect::setAnchors(const Vec2& min, const Vec2& max) {
    setAnchorMin(min);
    setAnchorMax(max);
}
void UiRect::setAnchoredPosition(const Vec2& v) {
    if (accept(v, "anchoredPosition")) anchoredPosition_ = v;
}
void UiRect::setSizeDelta(const Vec2& v) {
    if (accept(v, "sizeDelta")) sizeDelta_ = v;
}
void UiRect::setPivot(const Vec2& v) {
    if (accept(v, "pivot")) pivot_ = v;
}

Rect UiRect::screenRect() const {
    const Frame f = frameOf(*this);
    const Vec2 p0 = f.offset + f.scale * f.min;
    const Vec2 p1 = f.offset + f.scale * (f.min + f.size);
    // A negative scale or size flips the corners; the rectangle is the same area.
    const Vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiRect::containsScreenPoint(const Vec2& screen) const {
    return screenRect().contains(screen);
}

Vec2 UiRect::size() const {
    return frameOf(*this).size;
}

Canvas* UiRect::canvas() const {
    const Object* top = rootCanvasObject(object());
    return top ? top->get<Canvas>() : nullptr;
}

}  // namespace tl
