#include "runner/random_behavior.h"

#include <cstdint>
#include <optional>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/time/random.h"

namespace {

// Mixed into the World's seed, so the behaviours' values are not the game's own sequence.
constexpr std::uint64_t kSeedSalt = 0x9e3779b97f4a7c15;

struct Statics {
    std::optional<tl::Random> random;  // shared by every RandomBehavior of the World
};

tl::Random& draws(tl::World& world) {
    std::optional<tl::Random>& random = world.classStates().get<Statics>().random;
    if (!random) random.emplace(world.random().seed() ^ kSeedSalt);
    return *random;
}

}  // namespace

void RandomBehavior::onStateMachineEnter(tl::Animator& animator) {
    // range(a, b) never yields b, hence Range + 1; an empty range gives its lower end, 1.
    const int value = draws(animator.world()).range(1, Range + 1);
    animator.setInteger(Parameter, value);
}
