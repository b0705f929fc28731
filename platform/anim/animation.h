#pragma once
// The animation system: keeps the enabled animators and advances them once per frame, after
// the per-frame hooks, by the game frame time (or the real one for animators that ask).
#include <cstddef>
#include <vector>

namespace tl {

class World;
class Animator;

class Animation {
  public:
    explicit Animation(World& world) : world_(world) {}
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    void update(float dt);
    std::size_t animatorCount() const { return animators_.size() - holes_; }

  private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);
    void compact();

    World& world_;
    std::vector<Animator*> animators_;  // nullptr: removed during an update
    std::size_t holes_ = 0;
    bool updating_ = false;
};

}  // namespace tl
