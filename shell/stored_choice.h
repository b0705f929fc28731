#pragma once
// Reads a choice the shell's screens store as an index ("SelectedLevel", "SelectedVehicle").
// The screens write only good indices, but the store outlives versions of the game and can
// be edited: a value that is not an integer or is out of range is logged and reads as 0.
#include <string>

namespace tl {
class PrefsStore;
}

namespace AdsPackage {

class StoredChoice {
  public:
    // The index under `key` when it lies in 0..count-1; otherwise 0 (an absent key quietly).
    static int index(const tl::PrefsStore& prefs, const std::string& key, int count);
};

}  // namespace AdsPackage
