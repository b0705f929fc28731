#include "platform/ui/event_system.h"

#include "platform/core/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace tl {

Ref<Object> EventSystem::currentSelected() const {
    if (hasStagedSelected_ && ui_.world().inBackgroundStep()) return stagedSelected_;
    return selected_;
}

void EventSystem::setSelected(Object* object) {
    if (ui_.world().inBackgroundStep()) {
        stagedSelected_ = object;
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

Selectable* EventSystem::controlFor(Object* hit) {
    for (Object* o = hit; o; o = o->parent()) {
        for (Selectable* s : o->getAll<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

Object* EventSystem::elementAt(const Vec2& screen) const {
    const std::vector<UiGraphic*> graphics = ui_.graphicsInDrawOrder();
    // Drawn last is on top.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const UiGraphic* g = *it;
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
        if (control && control->interactable()) {
            pressed_ = control;
            selected_ = &control->object();
            control->pointerDown(position);
        } else {
            selected_ = nullptr;
        }
    } else if (held) {
        if (Selectable* control = pressed_.get()) control->pointerDrag(position);
    }

    if (released) {
        Selectable* control = pressed_.get();
        pressed_ = nullptr;
        if (control) {
            // Whatever the press started may be gone by now; look again.
            const bool over = controlFor(elementAt(position)) == control;
            control->pointerUp(position, over);
        }
    }
}

}  // namespace tl
