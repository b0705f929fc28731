#pragma once
// An event whose listeners take one integer. Unlike class-wide events it is a plain value on a
// component, so a component holding one can be copied from a template (listeners included).
#include <functional>
#include <utility>
#include <vector>

namespace AdsPackage {

class IntValueEvent {
  public:
    void add(std::function<void(int)> listener) { listeners_.push_back(std::move(listener)); }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    // Runs on a copy, so a listener that adds or clears does not disturb this raise.
    void raise(int value) const {
        const auto listeners = listeners_;
        for (const auto& fn : listeners) fn(value);
    }

  private:
    std::vector<std::function<void(int)>> listeners_;
};

}  // namespace AdsPackage
