#pragma once
// Generation-checked handles. Every live object and component owns one slot in the World's
// handle table; destroying it bumps the slot's generation so every handle to it reads empty.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tl {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: the empty handle
    std::uint32_t world = 0;       // serial of the World that issued it

    bool empty() const { return generation == 0; }
    bool operator==(const Handle&) const = default;
    std::uint64_t key() const { return (std::uint64_t(index) << 32) | generation; }
};

class HandleTable {
  public:
    explicit HandleTable(std::uint32_t worldSerial) : world_(worldSerial) {}

    Handle allocate(void* target);
    void release(Handle h);
    void set(Handle h, void* target);
    void* resolve(const Handle& h) const {
        if (h.generation == 0 || h.world != world_ || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    std::size_t liveCount() const { return slots_.size() - free_.size(); }

  private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t world_;
};

// While a template is being copied, handles into the template are rewritten to the copy.
class HandleRemap {
  public:
    void add(const Handle& from, const Handle& to) { map_[from.key()] = to; }
    Handle apply(const Handle& h) const {
        if (h.empty()) return h;
        auto it = map_.find(h.key());
        return it == map_.end() ? h : it->second;
    }
    static const HandleRemap* active();
    // Scoped activation; nested scopes restore the outer one.
    class Scope {
      public:
        explicit Scope(const HandleRemap* remap);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        const HandleRemap* previous_;
    };

  private:
    std::unordered_map<std::uint64_t, Handle> map_;
};

}  // namespace tl
