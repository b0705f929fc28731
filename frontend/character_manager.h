#pragma once
// The catalogue of playable animals and the player's stored choice. The first live manager
// survives scene loads; later copies remove themselves.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

class CharacterManager : public tl::ComponentOf<CharacterManager> {
  public:
    struct Statics {
        tl::Ref<CharacterManager> instance;
    };
    static CharacterManager* Instance();
    static constexpr const char* CURRENT_CHARACTER_KEY = "QUARNEL_CURRENT_CHARACTER";

    std::vector<tl::Ref<tl::Object>> characters;  // templates in selection order

    // The stored choice (default 0); writing stores it and saves the store at once.
    int CurrentCharacterIndex() const;
    void setCurrentCharacterIndex(int value);

  protected:
    void onCreate() override;
};
