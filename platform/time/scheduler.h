#pragma once
// Runs timed routines and delayed calls, in the order they were started. Each task belongs
// to a component (by handle) so it can be stopped with it.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/time/routine.h"

namespace tl {

class Clock;

class Scheduler {
  public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once until its first wait; returns 0 if it ended right away.
    // The name is copied into a pooled task, which keeps the room from its last name.
    std::uint64_t startRoutine(const Handle& owner, Routine routine, std::string_view name);
    void stopRoutine(const Handle& owner, std::uint64_t id);
    void stopRoutine(const Handle& owner, std::string_view name);
    void stopRoutines(const Handle& owner);
    bool isRoutineRunning(std::uint64_t id) const;

    void invoke(const Handle& owner, std::string_view name, double delay, double interval,
                std::function<void()> fn);
    void cancelInvoke(const Handle& owner, std::string_view name);
    void cancelInvokes(const Handle& owner);
    bool isInvoking(const Handle& owner, std::string_view name) const;

    // Everything owned by this component: routines and delayed calls.
    void stopAll(const Handle& owner);
    // The owner's tasks wait, whatever they wait for, until released: those of a scene that is
    // being built in the background go on once it is the running scene.
    void hold(const Handle& owner);
    void releaseHeld();

    // Called first in every frame: waits started from now on count from this frame.
    void beginFrame(long long frame) { frame_ = frame; }
    // Frame step: resumes every due routine and runs every due delayed call.
    void runDue(long long frame);
    // End-of-frame step: resumes routines waiting for the end of the frame.
    void runEndOfFrame(long long frame);

    std::size_t routineCount() const;
    std::size_t invokeCount() const;

    // Used by the wait awaiters of the routine currently resumed.
    void setWait(WaitKind kind, double amount, std::coroutine_handle<> waiter);

  private:
    struct Task {
        std::uint64_t id = 0;
        Handle owner;
        std::string name;
        bool isRoutine = true;
        bool alive = true;
        bool inResume = false;
        bool held = false;
        // Routine
        std::coroutine_handle<> root;
        std::coroutine_handle<> active;
        WaitKind wait = WaitKind::None;
        double until = 0;
        long long frameSet = 0;
        // Delayed call
        std::function<void()> fn;
        double interval = -1;  // < 0: once
    };

    void resume(Task& task);
    void kill(Task& task);
    bool due(const Task& task, long long frame) const;
    void compact();
    // A task from the spare ones: starting a routine allocates nothing once as many have run
    // at once before. When none is spare, a batch is made, half as many as are running.
    std::unique_ptr<Task> newTask();
    static std::unique_ptr<Task> makeTask();

    const Clock& clock_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Task>> spareTasks_;
    static constexpr std::size_t kNameRoom = 32;
    static constexpr std::size_t kSpareLimit = 256;
    std::uint64_t nextId_ = 1;
    Task* running_ = nullptr;
    long long frame_ = 0;
    int passDepth_ = 0;
    bool anyHeld_ = false;
};

}  // namespace tl
