#pragma once
// Typed events. Listeners are added by (object, member function) or as a function with a
// token, removed the same way, and run in subscription order, synchronously, when the
// event is raised. A listener removed while the event is being raised does not run.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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
        auto e = std::make_shared<Entry>();
        e->token = nextToken_++;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->token;
    }

    template <class T>
    EventToken add(T* object, void (T::*method)(Args...)) {
        const EventToken token = add([object, method](Args... args) { (object->*method)(args...); });
        entries_.back()->owner = object;
        entries_.back()->method = methodKey(method);
        return token;
    }

    void remove(EventToken token) {
        eraseFirst([&](const Entry& e) { return e.token == token; });
    }

    // Removes the first listener added with this (object, member function).
    template <class T>
    void remove(T* object, void (T::*method)(Args...)) {
        const MethodKey key = methodKey(method);
        eraseFirst([&](const Entry& e) { return e.owner == object && e.method == key; });
    }

    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    void raise(Args... args) {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!e->removed) e->fn(args...);
        }
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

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
    void eraseFirst(Pred pred) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (pred(**it)) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
        }
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    EventToken nextToken_ = 1;
};

}  // namespace tl
