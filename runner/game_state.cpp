/*
 * Maps each run state to the text of its enumerator. A value outside the six enumerators, such as
 * a cast integer, leaves the switch and yields "Unknown".
 */
#include "runner/game_state.h"

const char* gameStateName(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "Prepare";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::PreGameOver:
            return "PreGameOver";
        case GameState::GameOver:
            return "GameOver";
        case GameState::Revive:
            return "Revive";
    }
    return "Unknown";
}
