#pragma once
// Typed events. Listeners are added by (object, member function) or as a function with a
// token, removed the same way, and run in subscription order, synchronously, when the
// event is raised. A listener removed while the event is being raised does not run.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace tl {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken add(std::function<void(Args...)> fn) {
        Entry e;
        e.token = nextToken_++;
        e.fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back().token;
    }

    template <class T>
    EventToken add(T* object, void (T::*method)(Args...)) {
        const EventToken token =
            add([object, method](Args... args) { (object->*method)(args...); });
        entries_.back().owner = object;
        entries_.back().method = methodKey(method);
        return token;
    }

    void remove(EventToken token) {
        removeFirst([&](const Entry& e) { return e.token == token; });
    }

    // Removes the first listener added with this (object, member function).
    template <class T>
    void remove(T* object, void (T::*method)(Args...)) {
        const MethodKey key = methodKey(method);
        removeFirst([&](const Entry& e) { return e.owner == object && e.method == key; });
    }

    void clear() {
        for (auto& e : entries_) e.removed = true;
        sweep();
    }

    // Listeners added while raising run from the next raise on; removed ones stop at once.
    void raise(Args... args) {
        const std::size_t count = entries_.size();
        ++raising_;
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!entries_[i].removed) entries_[i].fn(args...);
        }
        --raising_;
        sweep();
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }
    bool empty() const { return size() == 0; }

  private:
    struct MethodKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MethodKey& o) const {
            return std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
        }
    };
    template <class M>
    static MethodKey methodKey(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey key;
        std::memcpy(key.bytes, &method, sizeof(M));
        return key;
    }
    struct Entry {
        EventToken token = 0;
        std::function<void(Args...)> fn;
        const void* owner = nullptr;
        MethodKey method;
        bool removed = false;
    };
    template <class Pred>
    void removeFirst(Pred pred) {
        for (auto& e : entries_) {
            if (!e.removed && pred(e)) {
                e.removed = true;
                sweep();
                return;
            }
        }
    }
    // Entries are only erased when no raise is walking them.
    void sweep() {
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    // A deque keeps a running listener in place while another listener adds one.
    std::deque<Entry> entries_;
    EventToken nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace tl
