/*
 * Turns the stored choice into one live animal at scene start: the catalogue's index picks a
 * template, and a copy is spawned as this object's child, scaled and set idling. A missing
 * catalogue or template is logged and leaves shownCharacter unset.
 */
#include "frontend/character_showcase.h"

#include <algorithm>
#include <string>

#include "frontend/character_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void CharacterShowcase::onStart() {
    const CharacterManager* catalogue = CharacterManager::Instance();
    if (!catalogue || catalogue->characters.empty()) {
        tl::logError("Character Manager Missing!!!");
        return;
    }
    // The store may hold any number; the menu still shows an animal.
    const int last = int(catalogue->characters.size()) - 1;
    // The empty check above keeps last at 0 or more, which std::clamp needs; with 8 animals a
    // stored 12 gives 7 and -3 gives 0.
    const int index = std::clamp(catalogue->CurrentCharacterIndex(), 0, last);
    const tl::Object* chosen = catalogue->characters[std::size_t(index)].get();
    if (!chosen) {
        tl::logError("Character Template " + std::to_string(index) + " Missing!!!");
        return;
    }
    tl::Object& copy = world().spawn(*chosen, object().position(), object().rotation(), &object());
    copy.setLocalScale(scale);
    if (tl::Animator* animator = copy.getInChildren<tl::Animator>()) animator->play("Idle");
    shownCharacter = tl::Ref<tl::Object>(copy);
}
