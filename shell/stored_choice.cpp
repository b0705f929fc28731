/*
 * Checks a stored index for presence, type and range, in that order, before returning it.
 */
#include "shell/stored_choice.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace AdsPackage {

int StoredChoice::index(const tl::PrefsStore& prefs, const std::string& key, int count) {
    if (!prefs.hasKey(key)) return 0;
    if (!prefs.hasInt(key)) {
        tl::logWarning(key + " holds text, not an index: 0 is used");
        return 0;
    }
    const int stored = prefs.getInt(key, 0);
    // With count 3, 0 to 2 pass. With count 0 the result is still 0, so callers must handle an
    // empty list.
    if (stored < 0 || stored >= count) {
        tl::logWarning(key + " is " + std::to_string(stored) + ", outside 0.." +
                       std::to_string(count - 1) + ": 0 is used");
        return 0;
    }
    return stored;
}

}  // namespace AdsPackage
