/*
 * Keeps two class-wide counters, one raised when a RunStats is created and one on the player's
 * death event, which it hears only while enabled.
 */
#include "runner/run_stats.h"

#include "platform/core/world.h"
#include "runner/player_controller.h"

const RunStats::Statics& RunStats::totals() {
    return tl::classState<Statics>();
}

void RunStats::onCreate() {
    ++tl::classState<Statics>().runs;
}

void RunStats::onEnable() {
    PlayerController::PlayerDie().add(this, &RunStats::countDeath);
}

void RunStats::onDisable() {
    PlayerController::PlayerDie().remove(this, &RunStats::countDeath);
}

void RunStats::countDeath() {
    ++tl::classState<Statics>().deaths;
}
