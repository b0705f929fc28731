#include "runner/animal_strain.h"

#include <cmath>
#include <numbers>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"

void AnimalStrain::onStart() {
    startRoutine(Follow(), "Follow");
}

tl::Routine AnimalStrain::Follow() {
    while (true) {
        const PlayerController* p = player.get();
        const GameManager* gm = gameManager.get();
        const bool held =
            p && gm && gm->getGameState() == GameState::Playing && p->isBlockedByBranch;
        if (held && !straining_) begin();
        if (!held && straining_) end();
        if (straining_) {
            time_ += world().clock().deltaTime();
            strain(time_);
        }
        co_await tl::nextFrame();
    }
}

// The animal is the object its animator sits on, under the player.
void AnimalStrain::begin() {
    const PlayerController* p = player.get();
    tl::Animator* animator = p ? p->object().getInChildren<tl::Animator>() : nullptr;
    if (!animator) return;
    root_ = tl::Ref<tl::Object>(animator->object());
    restPosition_ = root_->localPosition();
    restRotation_ = root_->localRotation();
    straining_ = true;
    time_ = 0;
}

// Leans in over the first tenth of a second, then pushes: short shoves forward with a
// small roll, like an animal heaving at something it cannot move.
void AnimalStrain::strain(float t) {
    tl::Object* root = root_.get();
    if (!root) {
        straining_ = false;
        return;
    }
    const float in = std::min(1.0f, t / 0.1f);
    const float push = std::sin(2 * std::numbers::pi_v<float> * shakeHz * t);
    const tl::Quat lean = tl::quatAngleAxis(leanDegrees * in, {1, 0, 0}) *
                          tl::quatAngleAxis(rollDegrees * push * in, {0, 0, 1});
    root->setLocalRotation(restRotation_ * lean);
    root->setLocalPosition(restPosition_ + restRotation_ * tl::Vec3(0, 0, shakeAmount * push * in));
}

void AnimalStrain::end() {
    straining_ = false;
    if (tl::Object* root = root_.get()) {
        root->setLocalPosition(restPosition_);
        root->setLocalRotation(restRotation_);
    }
}
