/*
 * Polls the player's blocked flag once a frame and turns it into the alpha of the edge strips. The
 * routine started in onStart owns the held state and its timer; strength() derives the glow from
 * those two, and paint() adds the throb and writes the colours.
 */
#include "frontend/held_up_cue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"

float HeldUpCue::strength() const {
    if (!held_) return 0;
    // A fullAfterSeconds of zero or less means full strength at once. With the defaults, 0.25 s
    // held gives 0.55 + 0.45 * 0.5 = 0.775.
    const float grown = fullAfterSeconds > 0 ? heldSeconds_ / fullAfterSeconds : 1;
    return std::min(1.0f, startStrength + (1 - startStrength) * grown);
}

void HeldUpCue::onStart() {
    tl::setActive(glow, false);
    startRoutine(Follow(), "Follow");
}

tl::Routine HeldUpCue::Follow() {
    while (true) {
        const PlayerController* p = player.get();
        const GameManager* gm = gameManager.get();
        // Only a running animal is held up; after a death the flag keeps its last value.
        const bool held =
            p && gm && gm->getGameState() == GameState::Playing && p->isBlockedByBranch;
        // The frame of a change only resets the timer, so a new hold-up is first painted at
        // exactly startStrength.
        if (held != held_) {
            held_ = held;
            heldSeconds_ = 0;
            tl::setActive(glow, held);
        } else if (held) {
            heldSeconds_ += world().clock().deltaTime();
        }
        if (held_) paint();
        co_await tl::nextFrame();
    }
}

void HeldUpCue::paint() {
    // Swings between 1 and 1 - pulseAmount, starting at 1: at 5 Hz the low point, 0.88, comes
    // after 0.1 s.
    const float throb =
        1 -
        pulseAmount * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * pulseHz * heldSeconds_));
    const float k = strength() * throb;
    for (const Strip& strip : strips) {
        tl::Image* image = strip.image.get();
        if (!image) continue;
        tl::Color c = image->color();
        c.a = strip.alpha * k;
        image->setColor(c);
    }
}
