#pragma once
// When the next daily reward falls due. The time lives only in the preferences store (as
// the stored number of a local date and time), so the wait survives restarts and a change
// of time zone. The first live controller survives scene loads.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "services/date_time.h"

namespace Quarnel {

class DailyRewardController : public tl::ComponentOf<DailyRewardController> {
  public:
    struct Statics {
        tl::Ref<DailyRewardController> instance;
    };
    static DailyRewardController* Instance();

    bool disable = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    int minRewardValue = 20;
    int maxRewardValue = 50;
    static constexpr const char* NextRewardTimePPK = "QUARNEL_NEXT_DAILY_REWARD_TIME";

    DateTime NextRewardTime() const;
    DateTime::Ticks TimeUntilReward() const;
    bool CanRewardNow() const;
    int GetRandomReward();
    void ResetNextRewardTime();

  protected:
    void onCreate() override;

  private:
    void StoreNextRewardTime(const DateTime& time);
    // `current` is what an absent or unreadable time reads as.
    DateTime GetNextRewardTime(const DateTime& current) const;
    DateTime now() const;

    // A stored text that does not decode is reported once, not on every frame.
    mutable std::string reportedBadText_;
};

}  // namespace Quarnel
