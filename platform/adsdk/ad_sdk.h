#pragma once
// The rewarded-video ad network as the game sees it. Results always arrive from update()
// on the main thread (World calls it once a frame), never from inside show().
#include <functional>
#include <string>

namespace tl {

enum class AdResult { Failed, Skipped, Finished };
const char* adResultName(AdResult result);  // "failed", "skipped", "finished"

class AdSdk {
  public:
    using ResultCallback = std::function<void(AdResult)>;

    virtual ~AdSdk() = default;
    virtual void initialize(const std::string& appId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Every show gets exactly one result, Failed when the ad cannot be shown.
    virtual void show(const std::string& placement, ResultCallback onResult) = 0;
    virtual bool isShowing() const = 0;
    virtual void update() = 0;
};

}  // namespace tl
