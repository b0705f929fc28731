#pragma once
// What animators play: parameters, states with their clip lengths, transitions between states
// and behaviours. Built once (by scene data) and shared by every animator that uses it. Add
// parameters and states before the transitions that name them.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/animator_behaviour.h"

namespace tl {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // animatorHash(name)
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;
    int defaultInt = 0;
    float defaultFloat = 0;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of the clip at speed 1
    bool loop = true;
    float speed = 1;
};

struct AnimatorCondition {
    enum class Mode { IsTrue, IsFalse, Equals, NotEquals, Greater, Less, Triggered };
    AnimatorCondition(Mode mode, std::string parameter, float threshold = 0);

    Mode mode;
    std::string parameter;
    int id;  // animatorHash(parameter)
    float threshold;

    static AnimatorCondition isTrue(std::string parameter) {
        return {Mode::IsTrue, std::move(parameter)};
    }
    static AnimatorCondition isFalse(std::string parameter) {
        return {Mode::IsFalse, std::move(parameter)};
    }
    static AnimatorCondition equals(std::string parameter, int value) {
        return {Mode::Equals, std::move(parameter), float(value)};
    }
    static AnimatorCondition notEquals(std::string parameter, int value) {
        return {Mode::NotEquals, std::move(parameter), float(value)};
    }
    static AnimatorCondition greater(std::string parameter, float value) {
        return {Mode::Greater, std::move(parameter), value};
    }
    static AnimatorCondition less(std::string parameter, float value) {
        return {Mode::Less, std::move(parameter), value};
    }
    static AnimatorCondition triggered(std::string parameter) {
        return {Mode::Triggered, std::move(parameter)};
    }
};

// A transition fires when all its conditions hold and, with hasExitTime, once the source state
// reached exitTime (normalised). On a looping state an exit time below 1 is reached at that
// point of every loop; otherwise it stays reached. Firing consumes the triggers it tested.
// A transition needs a condition or an exit time. It switches at once to the start of `to`.
struct AnimatorTransition {
    int from = -1;  // state index, or AnimatorController::kAnyState
    int to = -1;    // -1: names an unknown state, never fires
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
  public:
    static constexpr int kAnyState = -2;

    explicit AnimatorController(std::string name = "controller");
    const std::string& name() const { return name_; }

    // Each returns the parameter's id. A name whose id is taken is refused with an error.
    int addBool(const std::string& name, bool value = false);
    int addInt(const std::string& name, int value = 0);
    int addFloat(const std::string& name, float value = 0);
    int addTrigger(const std::string& name);

    // The first state added is the default one until setDefaultState.
    void addState(const std::string& name, float clipLength, bool loop = true, float speed = 1);
    bool setDefaultState(const std::string& name);

    // Checked in this order every update: any-state transitions first, then the current
    // state's. The reference stays valid while the controller lives.
    AnimatorTransition& addTransition(const std::string& from, const std::string& to,
                                      std::vector<AnimatorCondition> conditions = {});
    AnimatorTransition& addAnyStateTransition(const std::string& to,
                                              std::vector<AnimatorCondition> conditions = {});

    template <class T, class... A>
    T& addBehaviour(A&&... args) {
        auto b = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *b;
        behaviours_.push_back(std::move(b));
        return ref;
    }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    int parameterIndex(int id) const;  // -1 when there is none
    const std::vector<AnimatorState>& states() const { return states_; }
    int stateIndex(const std::string& name) const;      // -1 when there is none
    int defaultState() const { return defaultState_; }  // -1 without states
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<std::unique_ptr<AnimatorBehaviour>>& behaviours() const {
        return behaviours_;
    }

    // Logs, once per controller, the transitions that can never fire.
    void validate() const;

  private:
    int addParameter(AnimatorParameter p);
    AnimatorTransition& addTransitionFrom(int from, const std::string& fromName,
                                          const std::string& to,
                                          std::vector<AnimatorCondition> conditions);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<int, int> parameterById_;
    std::vector<AnimatorState> states_;
    int defaultState_ = -1;
    std::deque<AnimatorTransition> transitions_;
    std::vector<std::unique_ptr<AnimatorBehaviour>> behaviours_;
    mutable bool validated_ = false;
};

}  // namespace tl
