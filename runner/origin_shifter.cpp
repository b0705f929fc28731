#include "runner/origin_shifter.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/particle_effect.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"

void OriginShifter::onFrame() {
    const GameManager* manager = gameManager.get();
    if (!manager || !validDistance()) return;
    const tl::Object* carrier = manager->parentPlayer.get();
    if (!carrier || carrier->position().x < shiftDistance || !mayShift(*manager)) return;
    shiftBack();
}

// Whole units only: the segments stand on whole positions and must stay there.
bool OriginShifter::validDistance() {
    if (shiftDistance >= 1 && shiftDistance == std::floor(shiftDistance)) return true;
    if (!distanceReported_)
        tl::logError("OriginShifter: shiftDistance must be a whole number of at least 1");
    distanceReported_ = true;
    return false;
}

// Only while the animal simply runs: a death, a revive or a pause hold positions of their
// own (the knock-aside target, the rebuilt line), and a coin's sparkle lives in world space,
// so the shift waits for it to fade (half a second at most).
bool OriginShifter::mayShift(const GameManager& manager) const {
    if (manager.getGameState() != GameState::Playing) return false;
    const PlayerController* player = manager.playerController.get();
    if (!player || player->touchDisable) return false;
    const tl::ParticleEffect* sparkle = player->particleTemp.get();
    return !sparkle || sparkle->particleCount() == 0;
}

void OriginShifter::shiftBack() {
    GameManager* manager = gameManager.get();
    if (!manager || !validDistance()) return;
    const float dx = -shiftDistance;
    const tl::Vec3 by{dx, 0, 0};
    manager->shiftLine(dx);
    for (const tl::Ref<tl::Object>& ref : movedObjects)
        if (tl::Object* o = ref.get()) o->setPosition(o->position() + by);
    for (const tl::Ref<tl::Object>& ref : movedChildren) {
        tl::Object* parent = ref.get();
        if (!parent) continue;
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            tl::Object* piece = parent->child(i);
            piece->setPosition(piece->position() + by);
        }
    }
    ++shifts;
}
