#pragma once
// Game and real clocks of one World. Game time is scaled by the time scale; real time is not.

namespace tl {

class Clock {
  public:
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    // Game seconds of the current frame (real frame time times the time scale, capped).
    float deltaTime() const { return deltaTime_; }
    float realDeltaTime() const { return realDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);  // negative or non-finite values are refused with a log line
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // The largest game time one frame may advance, so a hitch does not teleport the game.
    float maxDeltaTime() const { return maxDeltaTime_; }
    void setMaxDeltaTime(float t) { maxDeltaTime_ = t; }
    long long frameCount() const { return frameCount_; }

    // Called once at the start of every frame with the real seconds since the last one.
    void advance(float realSeconds);

    // Physics steps owed for this frame; each call consumes one fixed step.
    bool takePhysicsStep();

  private:
    double gameTime_ = 0;
    double realTime_ = 0;
    float deltaTime_ = 0;
    float realDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maxDeltaTime_ = 1.0f / 3.0f;
    double physicsAccumulator_ = 0;
    long long frameCount_ = 0;
};

}  // namespace tl
