#pragma once
// Stands the player's chosen animal on this object when the scene starts, idling, as a
// picture of who runs next (the main menu shows it on a log).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class CharacterShowcase : public tl::ComponentOf<CharacterShowcase> {
  public:
    tl::Vec3 scale{1, 1, 1};
    tl::Ref<tl::Object> shownCharacter;  // the copy standing here

  protected:
    void onStart() override;
};
