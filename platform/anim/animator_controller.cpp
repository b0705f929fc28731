/*
 * Builds and checks the description of a state machine that animators share. Parameters get ids by
 * hashing their names, and conditions carry those ids for animators to look up. Transitions turn
 * state names into indices as they are added, while the parameters they test are checked later by
 * validate(), which an animator calls when it binds. Bad input is logged, then refused, replaced
 * by a default or kept as a transition that never fires.
 */
#include "platform/anim/animator_controller.h"

#include <cmath>

#include "platform/anim/animator_hash.h"
#include "platform/core/log.h"

namespace tl {

namespace {

// Mirrors the type tests in Animator::conditionsHold(), where a misfit simply does not hold.
// Change both together, or validate() will warn about transitions that can fire or miss ones that
// cannot.
bool conditionFits(AnimatorCondition::Mode mode, AnimatorParameterType type) {
    using Mode = AnimatorCondition::Mode;
    using Type = AnimatorParameterType;
    switch (mode) {
        // A trigger tested this way is still consumed when the transition fires, because
        // Animator::tryTransitions() goes by the parameter's type and not by the mode.
        case Mode::IsTrue:
            return type == Type::Bool || type == Type::Trigger;
        case Mode::IsFalse:
            return type == Type::Bool;
        case Mode::Equals:
        case Mode::NotEquals:
            return type == Type::Int;
        case Mode::Greater:
        case Mode::Less:
            return type == Type::Int || type == Type::Float;
        case Mode::Triggered:
            return type == Type::Trigger;
    }
    return false;
}

}  // namespace

// The hash reads the member `parameter`, since `p` has been moved from by then. This relies on
// `parameter` being declared before `id` in the struct.
AnimatorCondition::AnimatorCondition(Mode m, std::string p, float t)
    : mode(m), parameter(std::move(p)), id(animatorHash(parameter)), threshold(t) {}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

int AnimatorController::addParameter(AnimatorParameter p) {
    p.id = animatorHash(p.name);
    // Catches a repeated name as well as two names with the same hash. The caller still gets the
    // id, which then leads to the parameter already there, with its own type and default.
    if (auto it = parameterById_.find(p.id); it != parameterById_.end()) {
        logError("Animator controller '" + name_ + "': parameter '" + p.name + "' clashes with '" +
                 parameters_[std::size_t(it->second)].name + "'; it is not added");
        return p.id;
    }
    // The size before the push is the new index, so the third parameter gets 2. Nothing is removed
    // from the list, so stored indices stay right.
    parameterById_.emplace(p.id, int(parameters_.size()));
    parameters_.push_back(std::move(p));
    return parameters_.back().id;
}

int AnimatorController::addBool(const std::string& name, bool value) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = value;
    return addParameter(std::move(p));
}

int AnimatorController::addInt(const std::string& name, int value) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Int;
    p.defaultInt = value;
    return addParameter(std::move(p));
}

int AnimatorController::addFloat(const std::string& name, float value) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = value;
    return addParameter(std::move(p));
}

int AnimatorController::addTrigger(const std::string& name) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Trigger;
    return addParameter(std::move(p));
}

int AnimatorController::parameterIndex(int id) const {
    auto it = parameterById_.find(id);
    return it == parameterById_.end() ? -1 : it->second;
}

void AnimatorController::addState(const std::string& name, float clipLength, bool loop,
                                  float speed) {
    if (stateIndex(name) >= 0) {
        logError("Animator controller '" + name_ + "': state '" + name + "' exists already");
        return;
    }
    // Animator::update() divides by the length, so it has to be finite and above zero. The speed
    // below only has to be finite; zero and negative values are kept.
    if (!std::isfinite(clipLength) || clipLength <= 0) {
        logWarning("Animator controller '" + name_ + "': state '" + name + "' has clip length " +
                   std::to_string(clipLength) + "; using 1 second");
        clipLength = 1;
    }
    if (!std::isfinite(speed)) {
        logWarning("Animator controller '" + name_ + "': state '" + name +
                   "' has a non-finite speed; using 1");
        speed = 1;
    }
    states_.push_back({name, clipLength, loop, speed});
    // Index 0 is right because the default is negative only while there are no states.
    if (defaultState_ < 0) defaultState_ = 0;
}

int AnimatorController::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

bool AnimatorController::setDefaultState(const std::string& name) {
    const int index = stateIndex(name);
    if (index < 0) {
        logError("Animator controller '" + name_ + "': no state '" + name + "' to be the default");
        return false;
    }
    // Animators read this when they bind, and again at each state change to tell whether
    // onStateMachineEnter is due.
    defaultState_ = index;
    return true;
}

AnimatorTransition& AnimatorController::addTransitionFrom(
    int from, const std::string& fromName, const std::string& to,
    std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    t.from = from;
    t.to = stateIndex(to);
    t.conditions = std::move(conditions);
    // The transition is stored even with an unknown target, because the caller needs a reference
    // through which to set the exit time and other fields.
    if (t.to < 0)
        logError("Animator controller '" + name_ + "': transition " + fromName + " -> " + to +
                 " names an unknown state; it will never fire");
    // In a deque, push_back leaves references to existing elements valid, so those handed out
    // earlier can still be used. A vector might move its elements.
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

AnimatorTransition& AnimatorController::addTransition(const std::string& from,
                                                      const std::string& to,
                                                      std::vector<AnimatorCondition> conditions) {
    const int index = stateIndex(from);
    if (index < 0) {
        logError("Animator controller '" + name_ + "': transition " + from + " -> " + to +
                 " starts from an unknown state; it will never fire");
        AnimatorTransition& t = addTransitionFrom(-1, from, to, std::move(conditions));
        // Clears a target that may well exist, so that Animator::tryTransitions() skips the
        // transition and validate() does not report it a second time.
        t.to = -1;
        return t;
    }
    return addTransitionFrom(index, from, to, std::move(conditions));
}

AnimatorTransition& AnimatorController::addAnyStateTransition(
    const std::string& to, std::vector<AnimatorCondition> conditions) {
    return addTransitionFrom(kAnyState, "any state", to, std::move(conditions));
}

void AnimatorController::validate() const {
    if (validated_) return;
    // Set before the checks and not reset, so transitions added or changed after the first bind
    // are not looked at.
    validated_ = true;
    for (const AnimatorTransition& t : transitions_) {
        // The skip also keeps -1 from being used as an index into states_ below.
        if (t.to < 0) continue;  // reported when it was added
        const std::string label = (t.from == kAnyState ? std::string("any state")
                                   : t.from >= 0       ? states_[std::size_t(t.from)].name
                                                       : "?") +
                                  " -> " + states_[std::size_t(t.to)].name;
        // This cannot be tested when the transition is added, since hasExitTime is set afterwards
        // through the returned reference.
        if (t.conditions.empty() && !t.hasExitTime)
            logWarning("Animator controller '" + name_ + "': transition " + label +
                       " has no condition and no exit time; it will never fire");
        for (const AnimatorCondition& c : t.conditions) {
            // Looked up by id at this point, so a parameter added after the transition is still
            // found.
            const int index = parameterIndex(c.id);
            if (index < 0) {
                logWarning("Animator controller '" + name_ + "': transition " + label +
                           " tests unknown parameter '" + c.parameter + "'; it will never fire");
            } else if (!conditionFits(c.mode, parameters_[std::size_t(index)].type)) {
                logWarning("Animator controller '" + name_ + "': transition " + label +
                           " tests parameter '" + c.parameter +
                           "' in a way its type does not allow; it will never fire");
            }
        }
    }
}

}  // namespace tl
