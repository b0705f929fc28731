#include "platform/core/handle.h"

namespace tl {

Handle HandleTable::allocate(void* target) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
        // The free list never holds more than every slot: room for them all now means a
        // frame that releases many handles does not grow it.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    slots_[index].target = target;
    return {index, slots_[index].generation, world_};
}

void HandleTable::release(Handle h) {
    if (h.world != world_ || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (s.generation != h.generation) return;
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
}

void HandleTable::set(Handle h, void* target) {
    if (h.world != world_ || h.index >= slots_.size()) return;
    if (slots_[h.index].generation == h.generation) slots_[h.index].target = target;
}

namespace {
thread_local const HandleRemap* g_remap = nullptr;
}

const HandleRemap* HandleRemap::active() {
    return g_remap;
}
HandleRemap::Scope::Scope(const HandleRemap* remap) : previous_(g_remap) {
    g_remap = remap;
}
HandleRemap::Scope::~Scope() {
    g_remap = previous_;
}

}  // namespace tl
