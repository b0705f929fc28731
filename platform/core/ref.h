#pragma once
// Ref<T>: a weak, generation-checked reference to a scene object or a component.
// A destroyed target reads as empty; copying a Ref while a template is being spawned
// points it into the copy.
#include <type_traits>

#include "platform/core/handle.h"

namespace tl {

class Object;
class Component;

const HandleTable* currentHandleTable();

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? handleOf(target) : Handle{}) {}
    Ref(T& target) : handle_(handleOf(&target)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(remapped(other.handle())) {}

    Ref(const Ref& other) : handle_(remapped(other.handle_)) {}
    Ref& operator=(const Ref& other) {
        handle_ = remapped(other.handle_);
        return *this;
    }
    Ref(Ref&&) = default;
    Ref& operator=(Ref&&) = default;

    T* get() const {
        static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                      "Ref<T> refers to an Object or a Component");
        const HandleTable* table = currentHandleTable();
        if (!table) return nullptr;
        void* p = table->resolve(handle_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // Same target (both empty counts as the same).
    bool operator==(const Ref& other) const {
        return handle_ == other.handle_ || (!alive() && !other.alive());
    }
    bool operator==(const T* other) const { return get() == other; }

    const Handle& handle() const { return handle_; }
    static Ref fromHandle(const Handle& h) {
        Ref r;
        r.handle_ = h;
        return r;
    }
    // Dynamic down-cast; empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    static Handle remapped(const Handle& h) {
        const HandleRemap* remap = HandleRemap::active();
        return remap ? remap->apply(h) : h;
    }
    template <class P>
    static Handle handleOf(P* target) {
        return target->handle();
    }
    Handle handle_;
};

}  // namespace tl
