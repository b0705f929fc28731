/*
 * Keeps a flat list of animators that each know their own index, so joining and leaving need no
 * search. Leaving only empties the entry. The gaps are closed at once, or after the pass when one
 * is running, so the walk by index does not see entries shift.
 */
#include "platform/anim/animation.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"

namespace tl {

void Animation::add(Animator& a) {
    if (a.slot_ != SIZE_MAX) return;
    a.slot_ = animators_.size();
    animators_.push_back(&a);
}

void Animation::remove(Animator& a) {
    // The entry must point back at this animator, so removing one that is not listed does nothing.
    if (a.slot_ >= animators_.size() || animators_[a.slot_] != &a) return;
    animators_[a.slot_] = nullptr;
    a.slot_ = SIZE_MAX;
    ++holes_;
    if (!updating_) compact();
}

void Animation::compact() {
    std::size_t w = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->slot_ = w;
        animators_[w++] = a;
    }
    animators_.resize(w);
    holes_ = 0;
}

void Animation::update(float dt) {
    updating_ = true;
    // Animators enabled by a hook during this pass start next frame.
    const std::size_t n = animators_.size();
    // Goes by index because an add during the pass may reallocate the vector.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->update(a->useRealTime ? world_.clock().realDeltaTime() : dt);
    }
    updating_ = false;
    if (holes_ > 0) compact();
}

}  // namespace tl
