#pragma once
// Writes a random whole number from 1 to Range into an integer animator parameter whenever
// the animator enters its state machine, so idle variations are picked at random. The draws
// come from a generator of their own, seeded from the World's seed: idle animals never shift
// the game's draws, so a seed gives the same course however long the animal stood.
#include <string>

#include "platform/anim/animator_behaviour.h"

class RandomBehavior : public tl::AnimatorBehaviourOf<RandomBehavior> {
  public:
    std::string Parameter = "RandomInt";
    int Range = 0;  // the largest value drawn; 0 or 1 always give 1

    void onStateMachineEnter(tl::Animator& animator) override;
};
