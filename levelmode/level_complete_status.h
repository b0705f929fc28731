#pragma once
// How the last level ended; the result scene shows the matching screen.
enum class LevelCompleteStatus { Successful = 0, Fail = 1 };
