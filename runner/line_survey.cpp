/*
 * Measures what stands in front of the animal by walking the manager's segment list backwards from
 * its front end, changing nothing. Both queries measure along x from the animal and return 0
 * without a player.
 */
#include "runner/line_survey.h"

#include "platform/core/object.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"

namespace {

bool holdsDeadlyPart(const tl::Object& o) {
    if (o.compareTag("Branch")) return true;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (holdsDeadlyPart(*o.child(i))) return true;
    return false;
}

const tl::Object* animal(const GameManager& manager) {
    const PlayerController* player = manager.playerController.get();
    return player ? &player->object() : nullptr;
}

}  // namespace

float LineSurvey::lead(const GameManager& manager) {
    const tl::Object* a = animal(manager);
    if (!a) return 0;
    // Entries whose segment is gone read as null and are passed over, so the first live one
    // decides.
    for (auto it = manager.listTrunk.rbegin(); it != manager.listTrunk.rend(); ++it)
        if (const tl::Object* front = it->get()) return front->position().x - a->position().x;
    return 0;
}

int LineSurvey::hazardsAhead(const GameManager& manager, float reach) {
    const tl::Object* a = animal(manager);
    if (!a) return 0;
    const float from = a->position().x;
    int hazards = 0;
    // The list is in line order: walk back from the front until the animal is reached.
    for (auto it = manager.listTrunk.rbegin(); it != manager.listTrunk.rend(); ++it) {
        const tl::Object* segment = it->get();
        if (!segment) continue;
        const float x = segment->position().x;
        if (x <= from) break;
        // Too far ahead only skips, since nearer segments are still to come. With the animal at 10
        // and a reach of 20, a segment at 31 is skipped, 30 counts and 10 ends the walk.
        if (x > from + reach) continue;
        for (std::size_t i = 0; i < segment->childCount(); ++i)
            if (holdsDeadlyPart(*segment->child(i))) ++hazards;
    }
    return hazards;
}
