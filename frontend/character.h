#pragma once
// Carried by every character template: what the runner needs to know of the animal.
#include "frontend/character_animal.h"
#include "platform/core/component.h"

class Character : public tl::ComponentOf<Character> {
  public:
    int characterSequenceNumber = 0;
    CharacterAnimal characterAnimal = CharacterAnimal::Stag;
    float obstacleBlockingDistance = 2.0f;
};
