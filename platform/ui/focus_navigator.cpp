#include "platform/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace tl {

namespace {

// A control covering most of the screen is a catch-all for taps, not one to step onto.
constexpr float kCatchAllShare = 0.6f;
// Rows in reading order: centres this close in height are on one row.
constexpr float kRowPixels = 24;
// A control counts as lying that way while it is at most this many times as far to the
// side as ahead (about 63 degrees either side).
constexpr float kConeWidth = 2;

Vec2 centreOf(const Selectable& control) {
    const UiRect* rect = control.get<UiRect>();
    return rect ? rect->screenRect().center() : Vec2(0, 0);
}

Vec2 directionOf(FocusMove how) {
    switch (how) {
        case FocusMove::Up:
            return {0, 1};
        case FocusMove::Down:
            return {0, -1};
        case FocusMove::Left:
            return {-1, 0};
        case FocusMove::Right:
            return {1, 0};
        default:
            return {0, 0};
    }
}

}  // namespace

bool FocusNavigator::isReachable(const Selectable& control) const {
    if (!control.isActiveAndEnabled() || !control.interactable() || !control.focusable())
        return false;
    const UiRect* rect = control.get<UiRect>();
    if (!rect) return false;
    const Rect r = rect->screenRect();
    const float w = float(ui_.world().graphics().screenWidth());
    const float h = float(ui_.world().graphics().screenHeight());
    if (!(r.width > 0 && r.height > 0) || r.width * r.height > kCatchAllShare * w * h) return false;
    const Vec2 c = r.center();
    if (!(c.x >= 0 && c.x < w && c.y >= 0 && c.y < h)) return false;
    // What a pointer at its centre would press: nothing drawn over it, no dialog above it.
    const EventSystem& events = ui_.eventSystem();
    return EventSystem::controlFor(events.elementAt(c)) == &control;
}

std::vector<Selectable*> FocusNavigator::reachable() const {
    std::vector<Selectable*> out;
    for (const Canvas* canvas : ui_.canvasesInDrawOrder())
        for (Selectable* s : canvas->object().getAllInChildren<Selectable>())
            if (isReachable(*s) && std::find(out.begin(), out.end(), s) == out.end())
                out.push_back(s);
    const auto row = [](const Selectable* s) { return std::round(-centreOf(*s).y / kRowPixels); };
    std::stable_sort(out.begin(), out.end(), [&](const Selectable* a, const Selectable* b) {
        const float ra = row(a), rb = row(b);
        return ra != rb ? ra < rb : centreOf(*a).x < centreOf(*b).x;
    });
    return out;
}

Selectable* FocusNavigator::focused() const {
    Selectable* s = focused_.get();
    return shown_ && s && isReachable(*s) ? s : nullptr;
}

Selectable* FocusNavigator::nearest(Vec2 point) const {
    Selectable* best = nullptr;
    float bestDistance = 0;
    for (Selectable* s : reachable()) {
        const float d = glm::length(centreOf(*s) - point);
        if (!best || d < bestDistance) best = s, bestDistance = d;
    }
    return best;
}

void FocusNavigator::show() {
    if (focused()) return;
    shown_ = true;
    const std::vector<Selectable*> all = reachable();
    focused_ = preferred(all);
    if (!focused_.get() && !all.empty()) focused_ = all.front();
    if (Selectable* s = focused_.get()) lastCentre_ = centreOf(*s);
}

void FocusNavigator::hide() {
    letGo();
    shown_ = false;
}

void FocusNavigator::move(FocusMove how) {
    Selectable* current = focused();
    if (!current) {
        show();
        return;
    }
    const std::vector<Selectable*> all = reachable();
    Selectable* next = nullptr;
    if (how == FocusMove::Next || how == FocusMove::Previous) {
        const auto at = std::find(all.begin(), all.end(), current);
        const std::ptrdiff_t n = std::ptrdiff_t(all.size());
        if (n == 0 || at == all.end()) return;
        const std::ptrdiff_t step = how == FocusMove::Next ? 1 : n - 1;
        next = all[std::size_t((at - all.begin() + step) % n)];
    } else {
        const Vec2 from = centreOf(*current), dir = directionOf(how);
        float bestScore = 0;
        for (Selectable* s : all) {
            if (s == current) continue;
            const Vec2 d = centreOf(*s) - from;
            const float along = glm::dot(d, dir);
            const float sideways = std::abs(d.x * dir.y - d.y * dir.x);
            // Not that way, or so far to the side that it is rather another way.
            if (along < 1 || sideways > kConeWidth * along) continue;
            // Near and straight ahead wins: how far ahead over the distance squared.
            const float score = along / glm::dot(d, d);
            if (!next || score > bestScore) next = s, bestScore = score;
        }
    }
    if (!next || next == current) return;
    letGo();
    focused_ = next;
    lastCentre_ = centreOf(*next);
}

void FocusNavigator::press() {
    Selectable* s = focused();
    if (!s || pressing_) return;
    pressing_ = s;
    ui_.eventSystem().setSelected(&s->object());
    s->pointerDown(centreOf(*s));
}

void FocusNavigator::release() {
    Selectable* s = pressing_.get();
    pressing_ = nullptr;
    if (s) s->pointerUp(centreOf(*s), s == focused());
}

void FocusNavigator::letGo() {
    Selectable* s = pressing_.get();
    pressing_ = nullptr;
    if (s) s->pointerUp(centreOf(*s), false);
}

void FocusNavigator::beginFrame() {
    if (!shown_) return;
    if (Selectable* s = focused()) {
        lastCentre_ = centreOf(*s);
        return;
    }
    // Its screen closed or another opened over it: the control that screen prefers takes it,
    // else the nearest one left.
    letGo();
    focused_ = preferred(reachable());
    if (!focused_.get()) focused_ = nearest(lastCentre_);
}

Selectable* FocusNavigator::preferred(const std::vector<Selectable*>& controls) {
    for (Selectable* s : controls)
        if (s->focusFirst) return s;
    return nullptr;
}

}  // namespace tl
