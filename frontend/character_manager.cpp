#include "frontend/character_manager.h"

#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

CharacterManager* CharacterManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void CharacterManager::onCreate() {
    // The runner and the selection scene must see the same list: the first manager stays.
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

int CharacterManager::CurrentCharacterIndex() const {
    return world().prefs().getInt(CURRENT_CHARACTER_KEY, 0);
}

// Saved to disk at once, so the choice survives the app being killed right after.
void CharacterManager::setCurrentCharacterIndex(int value) {
    tl::PrefsStore& prefs = world().prefs();
    prefs.setInt(CURRENT_CHARACTER_KEY, value);
    prefs.save();
}
