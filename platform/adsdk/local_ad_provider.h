#pragma once
// Stands in for the ad network: an ad "plays" for a set time on the real clock (so a time
// scale of 0 does not hold it up) and ends with the outcome chosen beforehand. A windowed
// face can draw it through the presenter and end it early with skip() or finishNow().
#include <deque>
#include <functional>
#include <string>

#include "platform/adsdk/ad_sdk.h"

namespace tl {

class World;

enum class LocalAdOutcome { Finished, Skipped, Failed, Unready };
// "finished", "skipped", "failed", "unready" (case-insensitive). False leaves `out` alone.
bool parseLocalAdOutcome(const std::string& text, LocalAdOutcome& out);
const char* localAdOutcomeName(LocalAdOutcome outcome);

class LocalAdProvider : public AdSdk {
  public:
    // Told when an ad starts (showing = true) and when it ends, with its placement.
    using Presenter = std::function<void(bool showing, const std::string& placement)>;

    explicit LocalAdProvider(World& world);

    void initialize(const std::string& appId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    // Ready once initialised, unless the outcome is Unready.
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, ResultCallback onResult) override;
    bool isShowing() const override { return showing_; }
    void update() override;

    // Taken by the next show; an ad already showing keeps the ones it started with.
    void setOutcome(LocalAdOutcome outcome) { outcome_ = outcome; }
    LocalAdOutcome outcome() const { return outcome_; }
    // Real seconds an ad lasts (default 1). Infinity waits for skip() or finishNow().
    void setDelay(double realSeconds);
    double delay() const { return delay_; }

    bool testMode() const { return testMode_; }
    const std::string& appId() const { return appId_; }

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // End the ad showing now; the result still comes from the next update(). False when no
    // ad is showing.
    bool skip();
    bool finishNow();

  private:
    struct Pending {
        std::string placement;
        ResultCallback onResult;
        AdResult result = AdResult::Failed;
    };
    bool endEarly(AdResult result);
    void deliver(Pending pending);

    World& world_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string appId_;
    LocalAdOutcome outcome_ = LocalAdOutcome::Finished;
    double delay_ = 1.0;
    Presenter presenter_;

    // The ad showing.
    bool showing_ = false;
    Pending current_;
    double endsAt_ = 0;  // on the real clock
    bool endedEarly_ = false;
    // Shows refused at once; they fail on the next update.
    std::deque<Pending> refused_;
};

}  // namespace tl
