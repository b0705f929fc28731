#pragma once
// Moves the main camera along +x at a share of the carrier's speed and catches up when the
// animal pulls ahead. It does not wait for a blocked animal, which so falls off the left edge.
// Also picks the scene's background colour at random.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class GameManager;
class ParentPlayerController;
class PlayerController;

class CameraController : public tl::ComponentOf<CameraController> {
  public:
    float camSpeedFactor = 0.8f;
    tl::Ref<GameManager> gameManager;
    tl::Ref<ParentPlayerController> parentPlayerController;
    tl::Ref<PlayerController> playerController;
    std::vector<tl::Color> colors;

  protected:
    void onStart() override;

  private:
    tl::Routine MoveCamera();
    bool mayMove();

    float cameraSpeed = 0;
    float defaultCameraSpeed = 0;
    float initialDeltaX = 0;
    tl::Ref<tl::Object> playerTransform;
    bool missingReported_ = false;
};
