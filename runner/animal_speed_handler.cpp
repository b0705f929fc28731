#include "runner/animal_speed_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "services/score_manager.h"

AnimalSpeedHandler* AnimalSpeedHandler::Instance() {
    return tl::classState<Statics>().instance.get();
}

void AnimalSpeedHandler::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<AnimalSpeedHandler>(this);
}

void AnimalSpeedHandler::onStart() {
    Quarnel::ScoreManager::ScoreUpdated().add(this, &AnimalSpeedHandler::ScoreUpdated);
}

// Removing by identity is harmless when the first frame never came.
void AnimalSpeedHandler::onDestroy() {
    Quarnel::ScoreManager::ScoreUpdated().remove(this, &AnimalSpeedHandler::ScoreUpdated);
}

void AnimalSpeedHandler::ScoreUpdated(int score) {
    if (scoreThresholdValue < 1) {
        if (!thresholdReported_)
            tl::logError("AnimalSpeedHandler: scoreThresholdValue must be at least 1");
        thresholdReported_ = true;
        return;
    }
    // One step per call at most: a score that jumps catches up over the following points.
    if (currentIncreasedCount >= score / scoreThresholdValue) return;
    ++currentIncreasedCount;
    tl::Clock& clock = world().clock();
    float scale = clock.timeScale() + increasedTimeFactor;
    // Lower bound first, then the ceiling, so a ceiling below 1 still wins.
    if (scale < 1)
        scale = 1;
    else if (scale > maximumTimeScaleValue)
        scale = maximumTimeScaleValue;
    clock.setTimeScale(scale);
    currentTimeScaleValue = clock.timeScale();
}
