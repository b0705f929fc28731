/*
 * Runs coroutines and delayed or repeating calls for their owners, all as tasks in one list.
 * startRoutine() runs a routine at once up to its first wait; setWait() records that wait on the
 * running task, and a later runDue() or runEndOfFrame() resumes it. Stopping a task marks it dead
 * but leaves its slot, so a pass under way keeps its indices; compact() clears dead tasks when the
 * outermost pass ends and keeps some for reuse. Waits in seconds compare against the clock, so it
 * has to advance for them to end.
 */
#include "platform/time/scheduler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/time/clock.h"

namespace tl {

namespace {
// An awaiter has no reference to a scheduler, so setCurrentWait() finds the right one through
// this.
Scheduler* g_resuming = nullptr;  // scheduler whose routine is being resumed
}

void setCurrentWait(WaitKind kind, double amount, std::coroutine_handle<> waiter) {
    if (g_resuming) {
        g_resuming->setWait(kind, amount, waiter);
    } else {
        logError("A routine waited outside the scheduler; it will not be resumed");
    }
}

// The exception ends here. The coroutine then reaches its final suspend as if it had returned, so
// a parent awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logException(std::string("Routine threw: ") + e.what());
    } catch (...) {
        logException("Routine threw an unknown exception");
    }
}

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
    spareTasks_.reserve(kSpareLimit);
}

Scheduler::~Scheduler() {
    for (auto& t : tasks_) {
        if (t->isRoutine && t->root) t->root.destroy();
        t->root = {};
    }
}

void Scheduler::setWait(WaitKind kind, double amount, std::coroutine_handle<> waiter) {
    if (!running_) return;
    // The waiter may be a child routine nested inside the task's root. Resuming it directly
    // continues at the innermost wait, and its end leads back to the parent.
    running_->active = waiter;
    running_->wait = kind;
    running_->frameSet = frame_;
    switch (kind) {
        case WaitKind::GameSeconds:
            running_->until = clock_.gameTime() + amount;
            break;
        case WaitKind::RealSeconds:
            running_->until = clock_.realTime() + amount;
            break;
        default:
            running_->until = 0;
            break;
    }
}

void Scheduler::resume(Task& task) {
    // A running routine may start another, which is resumed inside this call. Putting the previous
    // pair back lets the outer routine's next wait land on its own task.
    Task* previousTask = running_;
    Scheduler* previousScheduler = g_resuming;
    running_ = &task;
    g_resuming = this;
    task.wait = WaitKind::None;
    task.inResume = true;
    task.active.resume();
    task.inResume = false;
    running_ = previousTask;
    g_resuming = previousScheduler;
    if (!task.alive || task.root.done()) {
        // Stopped from inside itself, or finished: the frame can go now that it is suspended.
        task.alive = false;
        // Destroying the root is enough: a child being awaited is owned by an awaiter in its
        // parent's frame and goes with it.
        if (task.root) task.root.destroy();
        task.root = {};
        task.active = {};
    }
}

std::uint64_t Scheduler::startRoutine(const Handle& owner, Routine routine, std::string_view name) {
    auto handle = routine.release();
    if (!handle) return 0;
    auto task = newTask();
    task->id = nextId_++;
    task->owner = owner;
    task->name.assign(name);
    task->root = handle;
    task->active = handle;
    // Growing tasks_ moves the pointers, not the tasks, so this reference holds even if the
    // routine starts others. The task is listed before it runs so that the routine can be found
    // and stopped from inside.
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    resume(ref);
    // 0 tells the caller that nothing is left to stop: the routine finished or was stopped before
    // its first wait ended the call.
    return ref.alive ? ref.id : 0;
}

void Scheduler::kill(Task& task) {
    if (!task.alive) return;
    task.alive = false;
    if (!task.isRoutine) {
        // Clearing a std::function during its own call would destroy the captures it is using, so
        // runDue() clears it afterwards.
        if (!task.inResume) task.fn = nullptr;
        return;
    }
    // A routine cannot be destroyed while it runs; resume() finishes it when it suspends.
    if (task.inResume) return;
    if (task.root) task.root.destroy();
    task.root = {};
    task.active = {};
}

void Scheduler::stopRoutine(const Handle& owner, std::uint64_t id) {
    for (auto& t : tasks_)
        if (t->alive && t->isRoutine && t->id == id && t->owner == owner) kill(*t);
}

void Scheduler::stopRoutine(const Handle& owner, std::string_view name) {
    for (auto& t : tasks_)
        if (t->alive && t->isRoutine && t->owner == owner && t->name == name) kill(*t);
}

void Scheduler::stopRoutines(const Handle& owner) {
    for (auto& t : tasks_)
        if (t->alive && t->isRoutine && t->owner == owner) kill(*t);
}

bool Scheduler::isRoutineRunning(std::uint64_t id) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& t) { return t->alive && t->isRoutine && t->id == id; });
}

void Scheduler::invoke(const Handle& owner, std::string_view name, double delay, double interval,
                       std::function<void()> fn) {
    auto task = newTask();
    task->id = nextId_++;
    task->owner = owner;
    task->name.assign(name);
    task->isRoutine = false;
    task->fn = std::move(fn);
    task->until = clock_.gameTime() + std::max(0.0, delay);
    task->interval = interval;
    task->frameSet = frame_;
    tasks_.push_back(std::move(task));
}

void Scheduler::cancelInvoke(const Handle& owner, std::string_view name) {
    for (auto& t : tasks_)
        if (t->alive && !t->isRoutine && t->owner == owner && t->name == name) kill(*t);
}

void Scheduler::cancelInvokes(const Handle& owner) {
    for (auto& t : tasks_)
        if (t->alive && !t->isRoutine && t->owner == owner) kill(*t);
}

bool Scheduler::isInvoking(const Handle& owner, std::string_view name) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->alive && !t->isRoutine && t->owner == owner && t->name == name;
    });
}

void Scheduler::stopAll(const Handle& owner) {
    for (auto& t : tasks_)
        if (t->alive && t->owner == owner) kill(*t);
}

void Scheduler::hold(const Handle& owner) {
    for (auto& t : tasks_) {
        if (t->alive && t->owner == owner) {
            // Only tasks that exist now are marked. Their deadlines are not shifted, so a wait
            // that runs out while held is due in the first pass after releaseHeld().
            t->held = true;
            anyHeld_ = true;
        }
    }
}

void Scheduler::releaseHeld() {
    if (!anyHeld_) return;
    for (auto& t : tasks_) t->held = false;
    anyHeld_ = false;
}

bool Scheduler::due(const Task& t, long long frame) const {
    if (t.held) return false;
    if (!t.isRoutine) return clock_.gameTime() + 1e-9 >= t.until;
    switch (t.wait) {
        case WaitKind::NextFrame:
            // A wait set in frame 7 is not due in another pass of frame 7, only from frame 8 on.
            return t.frameSet < frame;
        case WaitKind::GameSeconds:
            return clock_.gameTime() + 1e-9 >= t.until;
        case WaitKind::RealSeconds:
            return clock_.realTime() + 1e-9 >= t.until;
        case WaitKind::None:
            return t.frameSet < frame;  // ended its wait without a kind
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void Scheduler::runDue(long long frame) {
    frame_ = frame;
    ++passDepth_;
    // Tasks started during this pass wait for the next one.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& t = *tasks_[i];
        if (!t.alive || !due(t, frame)) continue;
        if (t.isRoutine) {
            resume(t);
        } else {
            if (t.interval >= 0) {
                // Counted from the last deadline, not from now, so late frames cause no drift.
                // With interval 0.1 and deadline 1.0, a pass at 1.25 sets 1.1; later passes catch
                // up, one call each. The minimum keeps the deadline moving when the interval is 0.
                t.until += std::max(t.interval, 1e-6);
            } else {
                // A negative interval means a single call. It is dead before it runs, so
                // isInvoking() no longer counts it from inside the call.
                t.alive = false;
            }
            // The call may cancel itself: kill() leaves the callable alone while it runs.
            t.inResume = true;
            if (t.fn) t.fn();
            t.inResume = false;
            if (!t.alive) t.fn = nullptr;
        }
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void Scheduler::runEndOfFrame(long long frame) {
    frame_ = frame;
    ++passDepth_;
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& t = *tasks_[i];
        // This is the only place that ends an EndOfFrame wait, as due() turns it down. Each slot
        // is visited once, so a routine that waits for the end of the frame again is resumed in
        // the next such pass.
        if (t.alive && !t.held && t.isRoutine && t.wait == WaitKind::EndOfFrame) {
            t.frameSet = frame;
            resume(t);
        }
    }
    --passDepth_;
    // A task may itself run a pass. Compacting in the inner one would shift slots the outer loop
    // has yet to visit and could recycle the task it is running.
    if (passDepth_ == 0) compact();
}

void Scheduler::compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        std::unique_ptr<Task>& t = tasks_[i];
        if (t->alive) {
            // Live tasks slide forward in order, so they keep running in the order they were
            // started. Dead tasks beyond the spare limit are freed when overwritten or by the
            // resize.
            if (kept != i) tasks_[kept] = std::move(t);
            ++kept;
            continue;
        }
        // What the task held goes now, as it did when tasks were dropped.
        t->fn = nullptr;
        if (spareTasks_.size() < kSpareLimit) spareTasks_.push_back(std::move(t));
    }
    tasks_.resize(kept);
}

std::unique_ptr<Scheduler::Task> Scheduler::makeTask() {
    auto t = std::make_unique<Task>();
    // Room for the names routines go by, so a recycled task takes any of them in place.
    t->name.reserve(kNameRoom);
    return t;
}

std::unique_ptr<Scheduler::Task> Scheduler::newTask() {
    if (spareTasks_.empty()) {
        // Grows by half the current load: with 20 tasks the batch is 10, of which 9 become spares
        // and one is returned, and the list gets room for 60.
        const std::size_t batch = std::clamp<std::size_t>(tasks_.size() / 2, 4, kSpareLimit);
        for (std::size_t i = 1; i < batch; ++i) spareTasks_.push_back(makeTask());
        if (tasks_.capacity() < tasks_.size() + batch) tasks_.reserve(2 * (tasks_.size() + batch));
        return makeTask();
    }
    std::unique_ptr<Task> t = std::move(spareTasks_.back());
    spareTasks_.pop_back();
    t->name.clear();  // keeps its capacity
    // The string is carried around the reset because assigning a fresh Task could discard its
    // buffer.
    std::string name = std::move(t->name);
    *t = Task{};
    t->name = std::move(name);
    return t;
}

std::size_t Scheduler::routineCount() const {
    return std::count_if(tasks_.begin(), tasks_.end(),
                         [](const auto& t) { return t->alive && t->isRoutine; });
}

std::size_t Scheduler::invokeCount() const {
    return std::count_if(tasks_.begin(), tasks_.end(),
                         [](const auto& t) { return t->alive && !t->isRoutine; });
}

}  // namespace tl
