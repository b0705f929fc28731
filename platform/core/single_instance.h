#pragma once
// "The first live instance wins and survives scene loads": a later copy (as a reloaded scene
// brings one) destroys its own object at once, before any other hook of it runs.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace tl {

// Call from onCreate. Returns false when this component lost and its object is gone.
template <class T>
bool keepFirstInstance(Ref<T>& instance, T& self) {
    if (instance) {
        self.world().destroyNow(self.object());
        return false;
    }
    instance = Ref<T>(self);
    self.world().keepAcrossLoads(self.object());
    return true;
}

}  // namespace tl
