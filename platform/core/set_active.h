#pragma once
// Shows or hides what a handle points at, if it is still there: an object, or the object a
// component sits on. Screens switch many optional parts this way.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace tl {

inline void setActive(const Ref<Object>& object, bool active) {
    if (Object* o = object.get()) o->setActive(active);
}

template <class T>
void setActive(const Ref<T>& component, bool active) {
    if (T* c = component.get()) c->object().setActive(active);
}

}  // namespace tl
