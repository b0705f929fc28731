/*
 * Runs one animator's state machine over a controller it shares with others. Parameter and state
 * calls first bind: when the controller has changed, that copies the default values, clones the
 * behaviours and picks the default state. Each update then starts the machine if needed, moves the
 * normalised time, lets at most one transition fire and calls pose. Behaviours and pose may call
 * back into the animator, so busy_ holds off rebinding while they run, and the behaviour loops
 * stop once the animator is destroyed.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation.h"
#include "platform/anim/animator_hash.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tl {

namespace {

// Keys of warnings that are not about one parameter.
constexpr int kNoControllerWarning = 0x7fffff01;
constexpr int kNoStatesWarning = 0x7fffff02;

const char* typeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// A static string, so currentStateName() has something lasting to refer to when there is no state.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> c) : controller(std::move(c)) {}

// Leaves bound_ empty, so the copy binds afresh on first use and clones its own behaviours. slot_
// must stay SIZE_MAX too: with a copied slot, Animation::add would take the copy for one already
// listed.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      controller(other.controller),
      speed(other.speed),
      useRealTime(other.useRealTime),
      pose(other.pose) {}

void Animator::onEnable() {
    world().animation().add(*this);
}

void Animator::onDisable() {
    world().animation().remove(*this);
}

void Animator::warnOnce(int key, const std::string& message) const {
    // Insert reports false for a key already in the set. The set is not cleared on a rebind, so a
    // key stays silent after a controller change as well.
    if (!warned_.insert(key).second) return;
    logWarning("Animator on '" + object().name() + "': " + message);
}

bool Animator::bind() const {
    // A new controller takes effect at the next call that binds, not at the assignment. While
    // busy_ is above zero the old binding stays, because clearing behaviours_ would destroy the
    // behaviour that is being called.
    if (controller != bound_ && busy_ == 0) {
        bound_ = controller;
        values_.clear();
        behaviours_.clear();
        started_ = false;
        state_ = -1;
        time_ = 0;
        if (bound_) {
            bound_->validate();
            // Fills values_ in the order of parameters(), so one index serves both lists.
            // Parameters must therefore be in the controller before an animator binds to it.
            for (const AnimatorParameter& p : bound_->parameters()) {
                Value v;
                v.b = p.defaultBool;
                v.i = p.defaultInt;
                v.f = p.defaultFloat;
                values_.push_back(v);
            }
            for (const auto& b : bound_->behaviours()) behaviours_.push_back(b->clone());
            state_ = bound_->defaultState();
        }
    }
    if (!bound_) {
        warnOnce(kNoControllerWarning, "it has no controller");
        return false;
    }
    return true;
}

// Shared by the getters and setters: binds, finds the parameter and checks its type. On nullptr
// setters change nothing and getters return false or zero. With triggerAsBool, getBool may read a
// trigger, while setBool on one is refused. The pointer leads into values_, which a rebind clears,
// so use it at once and do not keep it.
Animator::Value* Animator::slot(int id, AnimatorParameterType type, const char* action,
                                bool triggerAsBool) const {
    if (!bind()) return nullptr;
    const int index = bound_->parameterIndex(id);
    if (index < 0) {
        warnOnce(id, std::string(action) + ": no parameter with id " + std::to_string(id));
        return nullptr;
    }
    const AnimatorParameter& p = bound_->parameters()[std::size_t(index)];
    if (p.type != type && !(triggerAsBool && p.type == AnimatorParameterType::Trigger)) {
        warnOnce(id, std::string(action) + ": parameter '" + p.name + "' is a " + typeName(p.type) +
                         ", not a " + typeName(type));
        return nullptr;
    }
    return &values_[std::size_t(index)];
}

void Animator::setBool(int id, bool value) {
    if (Value* v = slot(id, AnimatorParameterType::Bool, "setBool")) v->b = value;
}
void Animator::setBool(const std::string& name, bool value) {
    setBool(animatorHash(name), value);
}
bool Animator::getBool(int id) const {
    const Value* v = slot(id, AnimatorParameterType::Bool, "getBool", true);
    return v && v->b;
}
bool Animator::getBool(const std::string& name) const {
    return getBool(animatorHash(name));
}

void Animator::setInteger(int id, int value) {
    if (Value* v = slot(id, AnimatorParameterType::Int, "setInteger")) v->i = value;
}
void Animator::setInteger(const std::string& name, int value) {
    setInteger(animatorHash(name), value);
}
int Animator::getInteger(int id) const {
    const Value* v = slot(id, AnimatorParameterType::Int, "getInteger");
    return v ? v->i : 0;
}
int Animator::getInteger(const std::string& name) const {
    return getInteger(animatorHash(name));
}

void Animator::setFloat(int id, float value) {
    // Checked before the lookup, so the old value stays. A stored NaN would fail both Greater and
    // Less, whatever the threshold.
    if (!std::isfinite(value)) {
        warnOnce(id, "setFloat: a non-finite value is ignored");
        return;
    }
    if (Value* v = slot(id, AnimatorParameterType::Float, "setFloat")) v->f = value;
}
void Animator::setFloat(const std::string& name, float value) {
    setFloat(animatorHash(name), value);
}
float Animator::getFloat(int id) const {
    const Value* v = slot(id, AnimatorParameterType::Float, "getFloat");
    return v ? v->f : 0.0f;
}
float Animator::getFloat(const std::string& name) const {
    return getFloat(animatorHash(name));
}

void Animator::setTrigger(int id) {
    if (Value* v = slot(id, AnimatorParameterType::Trigger, "setTrigger")) v->b = true;
}
void Animator::setTrigger(const std::string& name) {
    setTrigger(animatorHash(name));
}
void Animator::resetTrigger(int id) {
    if (Value* v = slot(id, AnimatorParameterType::Trigger, "resetTrigger")) v->b = false;
}
void Animator::resetTrigger(const std::string& name) {
    resetTrigger(animatorHash(name));
}

const std::string& Animator::currentStateName() const {
    if (!bind() || state_ < 0) return emptyName();
    return bound_->states()[std::size_t(state_)].name;
}

float Animator::normalizedTime() const {
    // The result of bind() does not matter here, since time_ is 0 without a controller.
    bind();
    return time_;
}

float Animator::clipLength(const std::string& state) const {
    if (!bind()) return 0;
    const int index = bound_->stateIndex(state);
    if (index < 0) {
        warnOnce(animatorHash(state), "clipLength: no state '" + state + "'");
        return 0;
    }
    return bound_->states()[std::size_t(index)].length;
}

// The clip's own length in seconds; neither the state's speed nor the animator's is applied.
float Animator::currentClipLength() const {
    if (!bind() || state_ < 0) return 0;
    return bound_->states()[std::size_t(state_)].length;
}

void Animator::play(const std::string& state, float normalizedTime) {
    if (!bind()) return;
    const int index = bound_->stateIndex(state);
    if (index < 0) {
        logWarning("Animator on '" + object().name() + "': no state '" + state + "' to play");
        return;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    // Only the lower end is limited. A value such as 2.5 is kept and means two finished loops and
    // half of the third.
    normalizedTime = std::max(0.0f, normalizedTime);
    // No behaviour is called in this case. The enter calls wait for the next update, where start()
    // reads the state_ chosen here, and no onStateExit runs because no state was entered yet.
    if (!started_) {
        // The start enters the machine right at this state.
        state_ = index;
        time_ = normalizedTime;
        return;
    }
    changeState(index, normalizedTime);
}

void Animator::start() {
    // Set before the behaviours run, so a play() from one of them goes through changeState() and
    // is not taken for a choice of the first state.
    started_ = true;
    const auto keep = bound_;
    const std::string name = keep->states()[std::size_t(state_)].name;
    ++busy_;
    for (std::size_t i = 0; i < behaviours_.size() && !destroyed(); ++i)
        behaviours_[i]->onStateMachineEnter(*this);
    for (std::size_t i = 0; i < behaviours_.size() && !destroyed(); ++i)
        behaviours_[i]->onStateEnter(*this, name);
    --busy_;
}

void Animator::changeState(int state, float normalizedTime) {
    const auto keep = bound_;
    const auto& states = keep->states();
    const std::string oldName = states[std::size_t(state_)].name;
    const std::string newName = states[std::size_t(state)].name;
    ++busy_;
    for (std::size_t i = 0; i < behaviours_.size() && !destroyed(); ++i)
        behaviours_[i]->onStateExit(*this, oldName);
    // The switch sits between the exit and enter calls, so onStateExit can still read the old
    // state and time from the animator, and the enter calls read the new ones.
    state_ = state;
    time_ = normalizedTime;
    // Playing the default state goes in through the machine's entry again.
    if (state == keep->defaultState())
        for (std::size_t i = 0; i < behaviours_.size() && !destroyed(); ++i)
            behaviours_[i]->onStateMachineEnter(*this);
    for (std::size_t i = 0; i < behaviours_.size() && !destroyed(); ++i)
        behaviours_[i]->onStateEnter(*this, newName);
    --busy_;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float before,
                               float after) {
    if (!t.hasExitTime) return true;
    if (s.loop && t.exitTime < 1) {
        // Reached when some exitTime + k (k = 0, 1, ...) lies in (before, after].
        if (after < t.exitTime) return false;
        // The floor finds the last such point not after `after`. With exitTime 0.75, a step from
        // 1.6 to 1.8 gives 0.75 + 1 = 1.75, above 1.6, so it is reached. The next step, 1.8 to
        // 2.1, gives 1.75 again, which is not above 1.8, so the same loop does not count twice.
        return t.exitTime + std::floor(after - t.exitTime) > before;
    }
    // Stays true from then on, so a condition that comes to hold later can still fire the
    // transition.
    return after >= t.exitTime;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    using Mode = AnimatorCondition::Mode;
    using Type = AnimatorParameterType;
    // An empty list holds, which lets a transition with only an exit time through. An unknown
    // parameter or a mode that does not suit the type counts as not holding, even for negative
    // tests: IsFalse on a trigger and NotEquals on a float both fail.
    for (const AnimatorCondition& c : t.conditions) {
        const int index = bound_->parameterIndex(c.id);
        if (index < 0) return false;
        const Type type = bound_->parameters()[std::size_t(index)].type;
        const Value& v = values_[std::size_t(index)];
        bool holds = false;
        switch (c.mode) {
            case Mode::IsTrue:
                holds = (type == Type::Bool || type == Type::Trigger) && v.b;
                break;
            case Mode::IsFalse:
                holds = type == Type::Bool && !v.b;
                break;
            case Mode::Triggered:
                holds = type == Type::Trigger && v.b;
                break;
            case Mode::Equals:
                // The cast drops any fraction, so a threshold of 2.9 compares as 2.
                holds = type == Type::Int && v.i == int(c.threshold);
                break;
            case Mode::NotEquals:
                holds = type == Type::Int && v.i != int(c.threshold);
                break;
            case Mode::Greater:
                holds = (type == Type::Int && float(v.i) > c.threshold) ||
                        (type == Type::Float && v.f > c.threshold);
                break;
            case Mode::Less:
                holds = (type == Type::Int && float(v.i) < c.threshold) ||
                        (type == Type::Float && v.f < c.threshold);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::tryTransitions(float before, float after) {
    const AnimatorController& c = *bound_;
    const AnimatorState& current = c.states()[std::size_t(state_)];
    // Walks the same list twice, so an any-state transition wins over one from the current state
    // even if it was added later. Within a pass the order of adding decides.
    for (const bool anyState : {true, false}) {
        for (const AnimatorTransition& t : c.transitions()) {
            if (anyState ? t.from != AnimatorController::kAnyState : t.from != state_) continue;
            // Without a condition or exit time both tests below would pass, and the transition
            // would fire on every update.
            if (t.to < 0 || (t.conditions.empty() && !t.hasExitTime)) continue;
            // Otherwise a bool that stays true would enter the same state again on each update.
            if (anyState && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!exitTimeReached(t, current, before, after) || !conditionsHold(t)) continue;
            // Triggers are cleared before changeState(), so one that a behaviour sets during the
            // change survives for a later update. The index is valid here because conditionsHold()
            // found each parameter.
            for (const AnimatorCondition& cond : t.conditions) {
                const int index = c.parameterIndex(cond.id);
                if (c.parameters()[std::size_t(index)].type == AnimatorParameterType::Trigger)
                    values_[std::size_t(index)].b = false;
            }
            changeState(t.to, 0);
            return true;
        }
    }
    return false;
}

void Animator::update(float dt) {
    if (!bind()) return;
    if (state_ < 0) {
        warnOnce(kNoStatesWarning, "its controller '" + bound_->name() + "' has no states");
        return;
    }
    const auto keep = bound_;
    if (!started_) {
        start();
        if (destroyed() || keep != bound_) return;
    }
    const AnimatorState& s = keep->states()[std::size_t(state_)];
    const float before = time_;
    // Clip lengths per second. A 0.5 second clip with state speed 2 and animator speed 1 gives 4,
    // so a dt of 0.05 adds 0.2. The controller's addState() accepts no length of zero or less, so
    // the division holds.
    const float rate = speed * s.speed / s.length;
    // A non-finite step leaves the time as it was. A negative speed runs back to 0 and stops
    // there, while the upper end is open, also for states that do not loop.
    if (std::isfinite(dt) && std::isfinite(rate)) time_ = std::max(0.0f, time_ + dt * rate);
    tryTransitions(before, time_);
    if (destroyed() || !pose) return;
    // Pose comes after the transitions, so it already sees a state entered in this update. A
    // controller assigned inside it is bound only after it returns.
    ++busy_;
    pose(*this, object());
    --busy_;
}

}  // namespace tl
