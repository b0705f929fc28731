#pragma once
// Code that runs as an animator's state machine moves. The controller holds one prototype of
// each behaviour; every animator works with its own copy, so a behaviour may keep state.
#include <memory>
#include <string>

namespace tl {

class Animator;

class AnimatorBehaviour {
  public:
    virtual ~AnimatorBehaviour() = default;
    virtual std::unique_ptr<AnimatorBehaviour> clone() const = 0;

    // When the animator starts, and when it plays its default state again.
    virtual void onStateMachineEnter(Animator&) {}
    virtual void onStateEnter(Animator&, const std::string& /*state*/) {}
    virtual void onStateExit(Animator&, const std::string& /*state*/) {}
};

// Base for concrete behaviours: gives the copy from the copy constructor.
template <class Derived>
class AnimatorBehaviourOf : public AnimatorBehaviour {
  public:
    std::unique_ptr<AnimatorBehaviour> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace tl
