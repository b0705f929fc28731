#pragma once
// A scene event: a list of (target component, action) pairs set in scene data, plus listeners
// added by code. Raised with no arguments. A dead target is skipped, and so is one that a
// background load has staged, but for that load's own steps. Copying the event with a template
// points its targets into the copy.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace tl {

class SceneEvent {
  public:
    // Calls target.method() when raised.
    template <class T>
    void add(T& target, void (T::*method)()) {
        entries_.push_back({Ref<Component>(static_cast<Component*>(&target)),
                            [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    }
    // Calls target.method(argument) when raised: a fixed argument set in the scene.
    template <class T, class A, class V>
    void add(T& target, void (T::*method)(A), V argument) {
        entries_.push_back(
            {Ref<Component>(static_cast<Component*>(&target)),
             [method, argument](Component& c) { (static_cast<T&>(c).*method)(argument); }});
    }
    // A listener added by code (not copied meaningfully with templates: it keeps its captures).
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    void clear() {
        entries_.clear();
        listeners_.clear();
    }

    void raise() const {
        const auto entries = entries_;
        const auto listeners = listeners_;
        for (const auto& e : entries)
            if (Component* c = e.target.get(); c && reachable(*c)) e.action(*c);
        for (const auto& fn : listeners) fn();
    }

    std::size_t targetCount() const { return entries_.size(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return entries_.empty() && listeners_.empty(); }

  private:
    // A target staged by a background load is not in the running scene yet; only its own
    // build's steps reach it.
    static bool reachable(const Component& c) {
        return !c.object().staged() || c.world().inBackgroundStep();
    }
    struct Entry {
        Ref<Component> target;
        std::function<void(Component&)> action;
    };
    std::vector<Entry> entries_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace tl
