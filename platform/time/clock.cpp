/*
 * Turns each frame's real seconds into capped game time, then into fixed physics steps: advance()
 * fills an accumulator that takePhysicsStep() drains until it returns false.
 */
#include "platform/time/clock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace tl {

void Clock::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        logError("Time scale " + std::to_string(scale) + " refused: it must be 0 or more");
        return;
    }
    timeScale_ = std::min(scale, 100.0f);
}

void Clock::advance(float realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
    ++frameCount_;
    realDeltaTime_ = realSeconds;
    realTime_ += realSeconds;
    // The cap comes after scaling: with the default cap, a 0.5 s frame at scale 1 adds 1/3 s to
    // game time but 0.5 s to real time.
    deltaTime_ = std::min(realSeconds * timeScale_, maxDeltaTime_);
    gameTime_ += deltaTime_;
    physicsAccumulator_ += deltaTime_;
}

bool Clock::takePhysicsStep() {
    // A small tolerance keeps 1/60 s frames from drifting into an extra or a missing step.
    if (physicsAccumulator_ + 1e-7 < fixedDeltaTime_) return false;
    physicsAccumulator_ -= fixedDeltaTime_;
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
    return true;
}

}  // namespace tl
