#include "frontend/daily_reward_controller.h"

#include <chrono>
#include <optional>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "services/date_time_ticks.h"

namespace Quarnel {

DailyRewardController* DailyRewardController::Instance() {
    return tl::classState<Statics>().instance.get();
}

void DailyRewardController::onCreate() {
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

DateTime DailyRewardController::now() const {
    return DateTimeTicks::localNow(world().app().clock());
}

DateTime DailyRewardController::NextRewardTime() const {
    return GetNextRewardTime(now());
}

// One reading of the clock for both sides, so "due now" is never a few ticks in the future.
DateTime::Ticks DailyRewardController::TimeUntilReward() const {
    const DateTime current = now();
    return GetNextRewardTime(current) - current;
}

bool DailyRewardController::CanRewardNow() const {
    return TimeUntilReward().count() <= 0;
}

int DailyRewardController::GetRandomReward() {
    return world().random().range(minRewardValue, maxRewardValue + 1);
}

void DailyRewardController::ResetNextRewardTime() {
    using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
    const auto interval = std::chrono::duration_cast<DateTime::Ticks>(
        hours(rewardIntervalHours) + minutes(rewardIntervalMinutes) +
        seconds(rewardIntervalSeconds));
    StoreNextRewardTime(now() + interval);
}

void DailyRewardController::StoreNextRewardTime(const DateTime& time) {
    const std::optional<std::int64_t> stored = DateTimeTicks::encode(time, world().app().clock());
    if (!stored) {
        tl::logError("Daily reward: the next reward time " + time.text() +
                     " cannot be stored; the reward stays due");
        return;
    }
    tl::PrefsStore& prefs = world().prefs();
    prefs.setString(NextRewardTimePPK, DateTimeTicks::toText(*stored));
    prefs.save();
}

// No stored time means a reward is due; so does one that does not decode (it is replaced
// at the next grab), rather than a start screen that never offers a reward again.
DateTime DailyRewardController::GetNextRewardTime(const DateTime& current) const {
    const std::string text = world().prefs().getString(NextRewardTimePPK, "");
    if (text.empty()) return current;
    std::optional<DateTime> time;
    if (const std::optional<std::int64_t> stored = DateTimeTicks::parseText(text))
        time = DateTimeTicks::decode(*stored, world().app().clock());
    if (time) return *time;
    if (reportedBadText_ != text) {
        reportedBadText_ = text;
        tl::logWarning("Daily reward: the stored time \"" + text + "\" under " + NextRewardTimePPK +
                       " does not decode; the reward is due now");
    }
    return now();
}

}  // namespace Quarnel
