#pragma once
// Timed routines as C++20 coroutines. A component starts one with startRoutine(); inside,
// `co_await nextFrame()`, `co_await seconds(t)` (game time), `co_await realSeconds(t)`,
// `co_await endOfFrame()`, or `co_await` another Routine to run it to its end first.
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/time/routine_frames.h"

namespace tl {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame };

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        static void* operator new(std::size_t size) { return RoutineFrames::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFrames::release(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    // Hands the coroutine frame to its new owner (the scheduler).
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it now and resumes the caller when it ends.
    struct ChildAwaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{release()}; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// Records what the running routine waits for; implemented by the scheduler.
void setCurrentWait(WaitKind kind, double amount, std::coroutine_handle<> waiter);

struct WaitAwaiter {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept {
        setCurrentWait(kind, amount, h);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0};
}
inline WaitAwaiter seconds(double t) {
    return {WaitKind::GameSeconds, t};
}
inline WaitAwaiter realSeconds(double t) {
    return {WaitKind::RealSeconds, t};
}
inline WaitAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}

}  // namespace tl
