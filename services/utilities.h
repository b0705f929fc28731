#pragma once
// Small platform operations for the runner's buttons and whoever else needs them: rating
// the app, the developer's listing, social pages and support mail (links from AppInfo), the
// button click, scene loading, a real-time wait, shuffled indices, and dates kept in the
// preferences store.
#include <string>
#include <vector>

#include "platform/time/routine.h"
#include "services/date_time.h"

namespace Quarnel {

class Utilities {
  public:
    Utilities() = delete;

    static void ButtonClickSound();
    static void GoToScene(const std::string& sceneName);
    // Store pages open on Android and iOS only; elsewhere these do nothing.
    static void RateApp();
    static void ShowMoreGames();
    static void OpenFacebookPage();
    static void OpenTwitterPage();
    static void ContactUs();
    static std::string EscapeURL(const std::string& url);
    // Ends in the first frame at least `time` real seconds after it started.
    static tl::Routine CRWaitForRealSeconds(float time);
    // 0 .. length - 1 in random order; a negative length gives none.
    static std::vector<int> GenerateShuffleIndices(int length);
    // A local date and time under `ppkey`, in the layout of DateTimeTicks; flushed at once.
    static void StoreTime(const std::string& ppkey, const DateTime& time);
    // The stored time as a local date and time; `defaultTime` when the key is absent or
    // holds something that is not such a time.
    static DateTime GetTime(const std::string& ppkey, const DateTime& defaultTime);
};

}  // namespace Quarnel
