#include "frontend/turn_indicator.h"

#include <algorithm>

#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "services/sound_manager.h"

namespace {

// The run's screens: the arrow stands with the score.
bool duringRun(GameState state) {
    return state == GameState::Playing || state == GameState::Paused || state == GameState::Revive;
}

const tl::Color kArrowColour{1, 1, 1, 1};
const tl::Color kFlashArrowColour{1.0f, 0.80f, 0.22f, 1};

}  // namespace

bool TurnIndicator::shown() const {
    return badge && badge->activeInHierarchy();
}

void TurnIndicator::onStart() {
    tl::setActive(flash, false);
    startRoutine(Follow(), "Follow");
}

tl::Routine TurnIndicator::Follow() {
    while (true) {
        const PlayerController* p = player.get();
        const GameManager* gm = gameManager.get();
        if (p && gm) {
            const int direction = p->dirRotate.x < 0 ? -1 : 1;
            // The first look only takes the direction; every later change is a flip.
            if (shown_ != 0 && direction != shown_) announceFlip();
            if (direction != shown_) show(direction);
            if (badge) {
                const bool run = duringRun(gm->getGameState());
                if (badge->activeSelf() != run) badge->setActive(run);
            }
        }
        // The pop keeps its length in real time whatever the pace of the game.
        stepFlash(world().clock().realDeltaTime());
        co_await tl::nextFrame();
    }
}

void TurnIndicator::show(int direction) {
    shown_ = direction;
    const char* glyph = direction > 0 ? "\u2191" : "\u2193";
    for (const tl::Ref<tl::Text>& text : {arrow, arrowShadow})
        if (tl::Text* t = text.get()) t->setText(glyph);
}

void TurnIndicator::announceFlip() {
    ++flipCues_;
    flashLeft_ = flashSeconds;
    tl::setActive(flash, true);
    if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance())
        sound->PlaySound(sound->turnFlip, true, 1);
}

// The glow grows and fades out; the arrow is gold while it pops.
void TurnIndicator::stepFlash(float dt) {
    if (flashLeft_ <= 0) return;
    flashLeft_ -= dt;
    const float k = flashSeconds > 0 ? 1 - std::max(flashLeft_, 0.0f) / flashSeconds : 1;
    if (tl::Image* glow = flash.get()) {
        const float s = 1 + flashGrowth * k;
        glow->object().setLocalScale({s, s, 1});
        tl::Color c = glow->color();
        c.a = 0.85f * (1 - k);
        glow->setColor(c);
    }
    if (tl::Text* text = arrow.get())
        text->setColor(flashLeft_ > 0 ? kFlashArrowColour : kArrowColour);
    if (flashLeft_ <= 0) tl::setActive(flash, false);
}
