#include "runner/random_behavior.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"

void RandomBehavior::onStateMachineEnter(tl::Animator& animator) {
    // range(a, b) never yields b, hence Range + 1; an empty range gives its lower end, 1.
    const int value = animator.world().random().range(1, Range + 1);
    animator.setInteger(Parameter, value);
}
