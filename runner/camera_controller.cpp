/*
 * Picks a background colour at start, then runs one endless routine that moves the camera along x.
 * Each frame the routine first asks mayMove whether the run is on, and skips the step if not. The
 * speed is a share of the carrier's, raised while the animal's lead exceeds the distance measured
 * at start.
 */
#include "runner/camera_controller.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "runner/game_manager.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"

namespace {

// Below this lead over the starting distance the camera keeps its plain speed.
constexpr float kCatchUpGap = 0.5f;

}  // namespace

void CameraController::onStart() {
    if (colors.empty()) {
        tl::logError("CameraController: no background colours to pick from");
    } else {
        const int index = world().random().range(0, int(colors.size()));
        if (tl::Camera* camera = object().get<tl::Camera>())
            camera->setBackgroundColor(colors[std::size_t(index)]);
        else
            tl::logError("Camera Missing!!!");
    }

    if (PlayerController* player = playerController.get()) {
        playerTransform = tl::Ref<tl::Object>(player->object());
        // This starting distance is the zero point for the gap that MoveCamera measures later.
        initialDeltaX = player->object().position().x - object().position().x;
    }
    startRoutine(MoveCamera(), "MoveCamera");
}

bool CameraController::mayMove() {
    GameManager* manager = gameManager.get();
    PlayerController* player = playerController.get();
    // MoveCamera uses the carrier and the animal without checks of its own, so all the references
    // must be tested here first.
    if (!manager || !player || !parentPlayerController || !playerTransform) {
        if (!missingReported_) {
            // This is asked every frame, so the missing references are logged only once.
            missingReported_ = true;
            if (!manager) tl::logError("Game Manager Missing!!!");
            if (!player || !playerTransform) tl::logError("Player Controller Missing!!!");
            if (!parentPlayerController) tl::logError("Parent Player Controller Missing!!!");
        }
        return false;
    }
    const GameState state = manager->getGameState();
    // The blocking flag is left out on purpose: a blocked animal must drift off the screen.
    return state != GameState::GameOver && state != GameState::PreGameOver &&
           player->isPlayerRunning && !player->isRotatingTrunk && !player->touchDisable;
}

tl::Routine CameraController::MoveCamera() {
    while (true) {
        if (mayMove()) {
            defaultCameraSpeed = parentPlayerController->parentPlayerMovingSpeed * camSpeedFactor;
            const float gap = playerTransform->position().x - object().position().x - initialDeltaX;
            // With a plain speed of 4, a gap of 2 gives 6 and a gap of 0.5 stays at 4. The extra
            // speed shrinks as the gap closes. A blocked animal makes the gap negative, which
            // never slows the camera.
            cameraSpeed = gap > kCatchUpGap ? gap + defaultCameraSpeed : defaultCameraSpeed;
            object().setPosition(object().position() +
                                 tl::Vec3(1, 0, 0) * cameraSpeed * world().clock().deltaTime());
        }
        co_await tl::nextFrame();
    }
}
