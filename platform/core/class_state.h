#pragma once
// Class-wide state of game classes (an Instance, events, counters). It lives in the current
// World, so every World starts it fresh. Usage:
//   struct State { Ref<GameManager> instance; Event<int> changed; };
//   static State& state() { return classState<State>(); }
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tl {

class ClassStates {
  public:
    template <class T>
    T& get() {
        auto it = index_.find(std::type_index(typeid(T)));
        if (it != index_.end()) return static_cast<Holder<T>*>(it->second)->value;
        auto holder = std::make_unique<Holder<T>>();
        T& ref = holder->value;
        index_.emplace(std::type_index(typeid(T)), holder.get());
        owned_.push_back(std::move(holder));
        return ref;
    }
    // Newest first, so a state made while another was set up goes before it.
    void clear() {
        while (!owned_.empty()) owned_.pop_back();
        index_.clear();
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
    std::unordered_map<std::type_index, HolderBase*> index_;
    std::vector<std::unique_ptr<HolderBase>> owned_;
};

template <class T>
T& classState();

}  // namespace tl
