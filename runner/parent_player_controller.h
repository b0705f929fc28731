#pragma once
// The player carrier: moves the animal along +x while it runs freely, and every few points
// speeds up, lengthens the trunk line and makes passed segments vanish sooner.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class GameManager;
class PlayerController;

class ParentPlayerController : public tl::ComponentOf<ParentPlayerController> {
  public:
    float parentPlayerMovingSpeed = 8;  // units per second
    float maxPlayerMovingSpeed = 14;
    int updateValueScore = 30;  // a speed-up every this many points
    float movingSpeedAddedValue = 0.5f;
    tl::Ref<GameManager> gameManager;
    tl::Ref<PlayerController> playerController;

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    tl::Routine MovingParentPlayer();
    tl::Routine WaitAndEnableCheck();
    bool mayMove();
    void reportMissing();

    tl::Vec3 movingDirection{1, 0, 0};
    bool check = true;
    bool missingReported_ = false;
    bool scoreStepReported_ = false;
};
