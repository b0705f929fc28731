#pragma once
#include <cstdint>

// The animal kinds, in catalogue order.
enum class CharacterAnimal : std::int32_t {
    Stag = 0,
    Bear = 1,
    Fox = 2,
    Rabbit = 3,
    Duck = 4,
    Chicken = 5,
    Rooster = 6,
    Pig = 7,
    Sheep = 8,
};
