/*
 * Turns pointer and finger states into down, drag and up calls on controls. A hit test finds the
 * topmost graphic, controlFor climbs from it to a control, and the control is remembered until its
 * release, so drags reach it even when the pointer has left it. The primary pointer and the other
 * fingers share one selection and refuse a control the other already holds. Selections made during
 * a background step are staged apart until committed or discarded.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace tl {

Ref<Object> EventSystem::currentSelected() const {
    // Outside a background step the live selection is returned, even while another is staged.
    if (hasStagedSelected_ && ui_.world().inBackgroundStep()) return stagedSelected_;
    return selected_;
}

void EventSystem::setSelected(Object* object) {
    if (ui_.world().inBackgroundStep()) {
        stagedSelected_ = object;
        // The flag tells a staged null, which clears the selection on commit, from nothing staged.
        hasStagedSelected_ = true;
        return;
    }
    selected_ = object;
}

void EventSystem::commitStaged() {
    if (hasStagedSelected_) selected_ = stagedSelected_;
    discardStaged();
}

void EventSystem::discardStaged() {
    stagedSelected_ = nullptr;
    hasStagedSelected_ = false;
}

// A control that is enabled but not interactable is still returned, so it shields its parents;
// callers check interactable themselves.
Selectable* EventSystem::controlFor(Object* hit) {
    for (Object* o = hit; o; o = o->parent()) {
        for (Selectable* s : o->getAll<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

Object* EventSystem::elementAt(const Vec2& screen) const {
    // Shared by every hit test, so the list is valid only until the next one.
    std::vector<UiGraphic*>& graphics = hitScratch_;
    ui_.graphicsInDrawOrder(graphics);
    // Drawn last is on top.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const UiGraphic* g = *it;
        // Graphics that are no raycast target let the pointer through to what lies below.
        if (!g->raycastTarget()) continue;
        const UiRect* r = g->rect();
        if (r && r->containsScreenPoint(screen)) return &g->object();
    }
    return nullptr;
}

bool EventSystem::pointerOverUi() const {
    if (!overUiKnown_) {
        pointerOverUi_ = elementAt(position_) != nullptr;
        overUiKnown_ = true;
    }
    return pointerOverUi_;
}

void EventSystem::processPointer(bool pressed, bool held, bool released, const Vec2& position) {
    position_ = position;
    // The cached answer belongs to the old position.
    overUiKnown_ = false;
    if (!pressed && !held && !released) return;
    Object* hit = elementAt(position);
    pointerOverUi_ = hit != nullptr;
    overUiKnown_ = true;

    if (pressed) {
        // A new press while one is still open (a lost release) ends the old one first.
        if (Selectable* old = pressed_.get()) old->pointerUp(position, false);
        pressed_ = nullptr;
        Selectable* control = controlFor(hit);
        if (control && control->interactable() && !isHeldByPointer(*control)) {
            pressed_ = control;
            selected_ = &control->object();
            control->pointerDown(position);
        } else {
            // Pressing empty space, or a control that cannot be taken, clears the selection.
            selected_ = nullptr;
        }
    } else if (held) {
        if (Selectable* control = pressed_.get()) control->pointerDrag(position);
    }

    // Not an else branch: a press and release in the same frame do both.
    if (released) {
        Selectable* control = pressed_.get();
        // Cleared before pointerUp, so code run by it already sees the control as let go.
        pressed_ = nullptr;
        if (control) {
            // Whatever the press started may be gone by now; look again.
            const bool over = controlFor(elementAt(position)) == control;
            control->pointerUp(position, over);
        }
    }
}

bool EventSystem::isHeldByPointer(const Selectable& control) const {
    if (pressed_.get() == &control) return true;
    for (const auto& [finger, held] : touchControls_)
        if (held.get() == &control) return true;
    return false;
}

void EventSystem::processTouches(const std::vector<Touch>& touches) {
    // A finger that is gone without a release (a lost event) lets go all the same.
    std::erase_if(touchControls_, [&](const auto& entry) {
        for (const Touch& t : touches)
            if (t.finger == entry.first) return false;
        // The finger has no position any more, so the primary pointer's stands in; false means not
        // over the control.
        if (Selectable* control = entry.second.get()) control->pointerUp(position_, false);
        return true;
    });
    for (const Touch& t : touches) {
        auto entry = std::find_if(touchControls_.begin(), touchControls_.end(),
                                  [&](const auto& e) { return e.first == t.finger; });
        if (t.pressed && entry == touchControls_.end()) {
            Selectable* control = controlFor(elementAt(t.position));
            if (control && control->interactable() && !isHeldByPointer(*control)) {
                touchControls_.emplace_back(t.finger, Ref<Selectable>(control));
                selected_ = &control->object();
                control->pointerDown(t.position);
            }
            continue;
        }
        // This finger took no control when it went down, so sliding onto one later does not press
        // it.
        if (entry == touchControls_.end()) continue;
        Selectable* control = entry->second.get();
        if (t.released) {
            // Erasing invalidates entry, which is why the control was fetched first.
            touchControls_.erase(entry);
            if (control)
                control->pointerUp(t.position, controlFor(elementAt(t.position)) == control);
        } else if (control && t.held) {
            control->pointerDrag(t.position);
        }
    }
}

}  // namespace tl
