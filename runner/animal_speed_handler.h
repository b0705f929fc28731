#pragma once
// Raises the global time scale one step every few points, up to a ceiling, and remembers the
// pace reached so the screens can set it again after a pause or a revive.
#include "platform/core/component.h"
#include "platform/core/ref.h"

class AnimalSpeedHandler : public tl::ComponentOf<AnimalSpeedHandler> {
  public:
    struct Statics {
        tl::Ref<AnimalSpeedHandler> instance;
    };
    // The last created handler.
    static AnimalSpeedHandler* Instance();

    float maximumTimeScaleValue = 1;
    float increasedTimeFactor = 0.1f;
    float currentTimeScaleValue = 0;
    int scoreThresholdValue = 5;

  protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    void ScoreUpdated(int score);

    int currentIncreasedCount = 0;
    bool thresholdReported_ = false;
};
