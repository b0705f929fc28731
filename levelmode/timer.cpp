/*
 * Steps a time value down on a repeating call, rewrites the label after each step and fails the
 * level once nothing is left. StartTimer and ResumeTimer schedule the same named step; stopping
 * and running out cancel it by that name. The time left is kept while stopped, and ResumeTimer
 * carries on from it. Making the text also switches the hurry marker, so the marker follows the
 * time only as often as the text is made.
 */
#include "levelmode/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levelmode/game_controller.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"

namespace {

constexpr const char* kStep = "TimerTickMS";
constexpr float kHurryFrom = 10;
constexpr float kHurryUntil = 1;
constexpr float kNoHurryAtStart = 5;
// The longest time the text can show: a day less a millisecond, hours being 0..23.
constexpr double kDayMs = 24.0 * 3600 * 1000;

}  // namespace

Timer* Timer::Instance() {
    return tl::classState<Statics>().instance.get();
}

void Timer::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<Timer>(*this);
}

void Timer::onStart() {
    tl::setActive(HurryText, false);
    // Counts as shown, so the marker cannot come up until InitHuury clears the flag.
    isHurry = true;
    invoke("InitHuury", kNoHurryAtStart, [this] { InitHuury(); });
}

void Timer::InitHuury() {
    isHurry = false;
}

void Timer::scheduleSteps() {
    // Written as a negated test so that NaN is refused too. The replacement is stored in Interval
    // because TimerTickMS subtracts the same value the schedule uses.
    if (!(Interval > 0) || !std::isfinite(Interval)) {
        tl::logWarning("Timer: an interval of " + std::to_string(Interval) +
                       " s cannot count down; 1 s is used");
        Interval = 1;
    }
    invokeRepeating(kStep, Interval, Interval, [this] { TimerTickMS(); });
}

void Timer::StartTimer(float startTime) {
    if (!std::isfinite(startTime)) {
        tl::logWarning("Timer: a start time that is not a number; 0 is used");
        startTime = 0;
    }
    // Drops the old schedule so that only the new one takes time off; a paused timer has none left
    // to cancel.
    if (isRunning_) cancelInvoke(kStep);
    scheduleSteps();
    currentTime_ = startTime;
    isRunning_ = true;
    const std::string shown = GetTImeValueFormated();
    if (tl::Text* text = TimerText.get()) text->setText(shown);
}

void Timer::TimerTickMS() {
    // From 3 s with 1 s steps the time goes 2, 1, 0, and the third step ends the level.
    currentTime_ -= Interval;
    formatedTime_ = GetTImeValueFormated();
    if (tl::Text* text = TimerText.get())
        text->setText(formatedTime_);
    else
        tl::logError("Timer Text Missing!!!");
    TimeOver();
}

void Timer::TimeOver() {
    // Calling this with time left does nothing.
    if (currentTime_ > 0) return;
    tl::logDebug("Time's Up . . . . .. . . . .  .");
    cancelInvoke(kStep);
    // Still running: a finished countdown is not resumed, only started again.
    if (GameController* controller = GameController::Instance()) controller->levelFailed();
}

std::string Timer::GetTImeValueFormated() {
    // The time left as hours, minutes and seconds, to the nearest millisecond; what is below
    // zero shows as zero.
    const double ms = std::clamp(std::round(double(currentTime_) * 1000), 0.0, kDayMs - 1);
    // 65 s gives 01:05, and 59.9996 s rounds up to 01:00 instead of being cut to 00:59. Without
    // the checkpoint format whole hours are dropped, so 3665 s also reads 01:05.
    const long long total = static_cast<long long>(ms) / 1000;
    const int hours = int(total / 3600), minutes = int(total / 60 % 60), secs = int(total % 60);
    char text[16];
    if (isCheckPointFormat)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);

    // The marker is up above 1 s and up to 10 s: with 1 s steps it appears at 10 and goes at 1.
    // isHurry keeps this to one switch per change.
    if (currentTime_ <= kHurryUntil && isHurry) {
        tl::logDebug("Hide HurryTrue");
        HideHurry();
    } else if (currentTime_ > kHurryUntil && currentTime_ <= kHurryFrom && !isHurry) {
        isHurry = true;
        tl::setActive(HurryText, true);
    } else if (currentTime_ > kHurryFrom && isHurry) {
        HideHurry();
    }
    return text;
}

void Timer::HideHurry() {
    tl::setActive(HurryText, false);
    isHurry = false;
}

void Timer::StopTimer() {
    if (!isRunning_) return;
    isRunning_ = false;
    cancelInvoke(kStep);
}

void Timer::PauseTimer() {
    StopTimer();
}

void Timer::ResumeTimer() {
    if (isRunning_) return;
    scheduleSteps();
    isRunning_ = true;
}

// Changes only the time left: a running countdown goes on from MaxTime, a stopped one stays
// stopped, and the label follows at the next step.
void Timer::ResetTimer() {
    currentTime_ = MaxTime;
}
