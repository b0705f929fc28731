#pragma once
// The nine animal templates of the catalogue, in CharacterAnimal order, each with its
// Character and an animator with the bool "Run", the trigger "Die" and the state "Idle".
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

std::shared_ptr<const tl::AnimatorController> animalController();
std::vector<tl::Ref<tl::Object>> characterTemplates(tl::World& world);

}  // namespace scenes
