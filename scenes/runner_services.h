#pragma once
// The runner's services every runner scene holds (score, wallet, sounds, the animal
// catalogue). They keep their first instance across scene loads, so the copies a later
// scene brings remove themselves; a scene opened first still has them.
namespace tl {
class World;
}

namespace scenes {

void buildRunnerServices(tl::World& world);

}  // namespace scenes
