#pragma once
// The level's countdown. The level controller starts it with the level's time; every
// Interval seconds of game time a step takes Interval off, shows the time left ("01:05", or
// "01:02:05" in the checkpoint format) and, once it is used up, fails the level. A hurry
// marker shows during the last ten seconds, but not before the scene's first 5 seconds
// have passed.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

class Timer : public tl::ComponentOf<Timer> {
  public:
    struct Statics {
        tl::Ref<Timer> instance;
    };
    // The timer of the current scene (the latest one created).
    static Timer* Instance();

    // Scene-set values.
    float MaxTime = 0;   // what ResetTimer goes back to
    float Interval = 1;  // seconds of game time per step; 0 or less is refused (1 is used)
    bool isCheckPointFormat = false;  // show the hours too
    tl::Ref<tl::Text> TimerText;
    tl::Ref<tl::Object> HurryText;  // optional
    bool isHurry = false;           // the marker is (or counts as) shown

    void StartTimer(float startTime);
    void StopTimer();
    void PauseTimer();
    void ResumeTimer();
    void ResetTimer();
    void HideHurry();
    // Ends the level when the time is used up.
    void TimeOver();

    float CurrentTime() const { return currentTime_; }
    bool isRunning() const { return isRunning_; }
    // The time text made at the last step.
    const std::string& formatedTime() const { return formatedTime_; }

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    void TimerTickMS();
    void InitHuury();
    void scheduleSteps();
    std::string GetTImeValueFormated();

    float currentTime_ = 0;
    std::string formatedTime_;
    bool isRunning_ = false;
};
