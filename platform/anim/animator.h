#pragma once
// Plays an AnimatorController on an object: keeps its own parameter values and current state,
// follows transitions, runs the controller's behaviours and calls `pose` after every update so
// scene data can move the model from the state.
//
// The animator starts on its first update (or first play): it enters the machine, which runs
// every behaviour's onStateMachineEnter, then onStateEnter for the first state. play() of the
// default state enters the machine again; any other state change runs onStateExit and
// onStateEnter only. A copy (spawn) gets the settings, not the playing state or the values.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace tl {

class Animator : public ComponentOf<Animator> {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    Animator(const Animator& other);

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;           // 0 stops playback; transitions on conditions still fire
    bool useRealTime = false;  // advance on real time (menus while the game is paused)
    std::function<void(Animator&, Object&)> pose;

    // Parameters by id (animatorHash of the name) or by name. An unknown parameter or one of
    // another type gets a warning (once per parameter) and changes nothing.
    void setBool(int id, bool value);
    void setBool(const std::string& name, bool value);
    bool getBool(int id) const;  // a trigger reads as set or not
    bool getBool(const std::string& name) const;
    void setInteger(int id, int value);
    void setInteger(const std::string& name, int value);
    int getInteger(int id) const;
    int getInteger(const std::string& name) const;
    void setFloat(int id, float value);
    void setFloat(const std::string& name, float value);
    float getFloat(int id) const;
    float getFloat(const std::string& name) const;
    // A trigger stays set until a transition that tests it fires, or it is reset.
    void setTrigger(int id);
    void setTrigger(const std::string& name);
    void resetTrigger(int id);
    void resetTrigger(const std::string& name);

    // Jumps to a state at a normalised time. An unknown state is a warning and changes nothing.
    void play(const std::string& state, float normalizedTime = 0);
    const std::string& currentStateName() const;
    // Time in the current state in clip lengths; the integer part counts finished loops.
    float normalizedTime() const;
    float clipLength(const std::string& state) const;  // seconds; 0 and a warning if unknown
    float currentClipLength() const;

    // Advances by `dt` seconds; the Animation system calls it every frame.
    void update(float dt);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class Animation;
    struct Value {
        bool b = false;
        int i = 0;
        float f = 0;
    };

    bool bind() const;
    Value* slot(int id, AnimatorParameterType type, const char* action,
                bool triggerAsBool = false) const;
    void warnOnce(int key, const std::string& message) const;
    void start();
    void changeState(int state, float normalizedTime);
    bool tryTransitions(float before, float after);
    bool conditionsHold(const AnimatorTransition& t) const;
    static bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float before,
                                float after);

    // Playing state; rebuilt whenever `controller` changes.
    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable std::vector<Value> values_;
    mutable std::vector<std::unique_ptr<AnimatorBehaviour>> behaviours_;
    mutable int state_ = -1;
    mutable float time_ = 0;
    mutable bool started_ = false;
    mutable std::unordered_set<int> warned_;
    int busy_ = 0;                 // inside behaviour or pose calls: no rebinding under their feet
    std::size_t slot_ = SIZE_MAX;  // place in the Animation system's list
};

}  // namespace tl
