/*
 * Passes a component's requests on to its World: routines and delayed calls go to the World's
 * scheduler under the component's handle, and enable changes are reported to the World itself. The
 * World is reached through the owner object, and world() does not check for one, so the other
 * methods test object_ before calling it.
 */
#include "platform/core/component.h"

#include "platform/core/world.h"

namespace tl {

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, so the World sees the new value when it reacts.
    if (object_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // enableCalled_ keeps this false until onEnable has run, even when the other conditions
    // already hold.
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy() && enableCalled_;
}

RoutineId Component::startRoutine(Routine routine, std::string_view name) {
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) {
        logError("Routine " +
                 (name.empty() ? std::string("(unnamed)") : "'" + std::string(name) + "'") +
                 " could not start: object '" + (object_ ? object_->name() : std::string()) +
                 "' is inactive");
        // 0 stands for no routine; isRoutineRunning answers false for it.
        return 0;
    }
    Scheduler& scheduler = world().scheduler();
    const RoutineId id = scheduler.startRoutine(handle_, std::move(routine), name);
    // Started by a background build: it goes on once its scene is the running one.
    if (id != 0 && object_->staged()) scheduler.hold(handle_);
    return id;
}

void Component::stopRoutine(RoutineId id) {
    if (object_) world().scheduler().stopRoutine(handle_, id);
}

void Component::stopRoutine(std::string_view name) {
    if (object_) world().scheduler().stopRoutine(handle_, name);
}

void Component::stopAllRoutines() {
    if (object_) world().scheduler().stopRoutines(handle_);
}

bool Component::isRoutineRunning(RoutineId id) const {
    return object_ && id != 0 && world().scheduler().isRoutineRunning(id);
}

void Component::invoke(std::string_view name, float delay, std::function<void()> fn) {
    // A one-time call takes the same path as a repeating one, with -1 in place of an interval.
    invokeRepeating(name, delay, -1, std::move(fn));
}

void Component::invokeRepeating(std::string_view name, float delay, float interval,
                                std::function<void()> fn) {
    // Unlike startRoutine, this does not ask whether the object is active, so a call can be
    // scheduled on an inactive one.
    if (!object_ || destroyed_) return;
    Scheduler& scheduler = world().scheduler();
    scheduler.invoke(handle_, name, delay, interval, std::move(fn));
    if (object_->staged()) scheduler.hold(handle_);
}

void Component::cancelInvoke(std::string_view name) {
    if (object_) world().scheduler().cancelInvoke(handle_, name);
}

void Component::cancelInvoke() {
    if (object_) world().scheduler().cancelInvokes(handle_);
}

bool Component::isInvoking(std::string_view name) const {
    return object_ && world().scheduler().isInvoking(handle_, name);
}

}  // namespace tl
