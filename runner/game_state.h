#pragma once
// The run's state and the runner's event kinds.
#include <cstdint>

enum class GameState : std::int32_t {
    Prepare = 0,
    Playing = 1,
    Paused = 2,
    PreGameOver = 3,
    GameOver = 4,
    Revive = 5,
};

// Declared with the runner's types; nothing takes or returns it.
enum class GameEvent : std::int32_t { Start = 0, Paused = 1, GameOver = 2 };

const char* gameStateName(GameState state);
