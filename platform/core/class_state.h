#pragma once
// Class-wide state of game classes (an Instance, events, counters). It lives in the current
// World, so every World starts it fresh. Usage:
//   struct State { Ref<GameManager> instance; Event<int> changed; };
//   static State& state() { return classState<State>(); }
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace tl {

class ClassStates {
  public:
    // Instance() and events ask for theirs many times a frame: a slot by a number the type
    // is given once per process, not a lookup by its hashed name.
    template <class T>
    T& get() {
        static const std::size_t slot = nextSlot_.fetch_add(1);
        if (slot < slots_.size() && slots_[slot])
            return static_cast<Holder<T>*>(slots_[slot])->value;
        auto holder = std::make_unique<Holder<T>>();
        T& ref = holder->value;
        if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
        slots_[slot] = holder.get();
        owned_.push_back(std::move(holder));
        return ref;
    }
    // Newest first, so a state made while another was set up goes before it.
    void clear() {
        while (!owned_.empty()) owned_.pop_back();
        slots_.clear();
    }
    ~ClassStates() { clear(); }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value{};
    };
    static inline std::atomic<std::size_t> nextSlot_{0};
    std::vector<HolderBase*> slots_;
    std::vector<std::unique_ptr<HolderBase>> owned_;
};

template <class T>
T& classState();

}  // namespace tl
