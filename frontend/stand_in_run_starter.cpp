/*
 * Starts a prepared run on a pointer press and, after a death, ends and restarts it by a timer.
 * The listener is added on enable and removed on disable, and the two must stay paired.
 */
#include "frontend/stand_in_run_starter.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "runner/game_manager.h"

void StandInRunStarter::onEnable() {
    GameManager::GameStateChanged().add(this, &StandInRunStarter::onStateChanged);
}

void StandInRunStarter::onDisable() {
    GameManager::GameStateChanged().remove(this, &StandInRunStarter::onStateChanged);
}

void StandInRunStarter::onFrame() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (manager->getGameState() == GameState::Prepare && world().input().pointerPressed()) {
        manager->StartGame();
    }
}

void StandInRunStarter::onStateChanged(GameState newState, GameState) {
    if (newState != GameState::PreGameOver || restartScheduled_) return;
    // Nothing here sets this back, so one instance schedules at most one restart, even if
    // PreGameOver is announced again.
    restartScheduled_ = true;
    // The death is final here (no revive offer yet): end the game, then restart.
    invoke("EndAndRestart", restartDelay, [this] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->GameOver();
            manager->RestartGame(0.2f);
        }
    });
}
