#pragma once
// The nine animal templates of the catalogue, in CharacterAnimal order, each with its
// Character and an animator with the bool "Run", the trigger "Die" and the state "Idle".
#include <array>
#include <memory>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/object.h"

namespace tl {
class World;
}

namespace scenes {

// The animal's states and their clip lengths (the death clip also times the collapse).
constexpr float kDeathClipLength = 0.8f;

// An animal standing in "Idle" now and then does something else. Each time it comes back to
// "Idle", a RandomBehavior draws 1 to 4 into kIdleVariation; after kIdleStandSeconds draw 1
// stands on (and draws again), 2 to 4 play these states in order, then it is back in "Idle".
constexpr const char* kIdleVariation = "IdleVariation";
constexpr std::array<const char*, 3> kIdleVariationStates = {"LookAround", "HeadDip",
                                                             "ShiftWeight"};
constexpr float kIdleStandSeconds = 2.0f;

std::shared_ptr<const tl::AnimatorController> animalController();
std::vector<tl::Ref<tl::Object>> characterTemplates(tl::World& world);

}  // namespace scenes
