/*
 * Carries its own object along +x and raises the difficulty as the score grows. The movement is a
 * routine begun at start, which asks the manager and the player for permission every frame. The
 * frame hook watches the score and writes the longer line and shorter segment lifetime straight
 * into the manager, with a timed flag spacing the speed-ups.
 */
#include "runner/parent_player_controller.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "services/score_manager.h"

namespace {

constexpr int kTrunksAddedPerSpeedUp = 20;
constexpr float kExistTimeDropPerSpeedUp = 0.05f;
constexpr float kShortestExistTime = 0.05f;
constexpr double kSpeedUpGuardSeconds = 2;

}  // namespace

void ParentPlayerController::onStart() {
    movingDirection = {1, 0, 0};
    startRoutine(MovingParentPlayer(), "MovingParentPlayer");
}

void ParentPlayerController::reportMissing() {
    if (missingReported_) return;
    missingReported_ = true;
    if (!gameManager) tl::logError("Game Manager Missing!!!");
    if (!playerController) tl::logError("Player Controller Missing!!!");
}

bool ParentPlayerController::mayMove() {
    GameManager* manager = gameManager.get();
    PlayerController* player = playerController.get();
    if (!manager || !player) {
        reportMissing();
        return false;
    }
    // A death on a branch sets touchDisable, which still holds the carrier once the player sets
    // isPlayerRunning back to true after the collapse.
    return player->isPlayerRunning && !player->isBlockedByBranch && !player->isRotatingTrunk &&
           !player->touchDisable && manager->getGameState() != GameState::GameOver;
}

tl::Routine ParentPlayerController::MovingParentPlayer() {
    while (true) {
        if (mayMove())
            object().setPosition(object().position() + movingDirection * parentPlayerMovingSpeed *
                                                           world().clock().deltaTime());
        co_await tl::nextFrame();
    }
}

void ParentPlayerController::onFrame() {
    const Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance();
    const int score = scores ? scores->Score() : 0;
    // Zero is a multiple of every step, so without this test a fresh run would speed up at once.
    if (score == 0 || !check) return;
    if (updateValueScore < 1) {
        if (!scoreStepReported_)
            tl::logError("ParentPlayerController: updateValueScore must be at least 1");
        scoreStepReported_ = true;
        return;
    }
    if (score % updateValueScore != 0) return;
    GameManager* manager = gameManager.get();
    if (!manager) {
        reportMissing();
        return;
    }
    if (manager->getGameState() == GameState::GameOver) return;

    check = false;
    // The line and the lifetime change only together with the speed. With the defaults, 8 rises by
    // 0.5 up to 14 in twelve steps, the last taken at 13.5, and later multiples change nothing.
    if (parentPlayerMovingSpeed <= maxPlayerMovingSpeed - movingSpeedAddedValue) {
        parentPlayerMovingSpeed += movingSpeedAddedValue;
        manager->maxNumberOfTrunk += kTrunksAddedPerSpeedUp;
        manager->trunkExistTime -= kExistTimeDropPerSpeedUp;
        // The default 0.1 reaches this floor at the first speed-up; later ones are held there
        // instead of falling to zero or below.
        if (manager->trunkExistTime <= kShortestExistTime)
            manager->trunkExistTime = kShortestExistTime;
    }
    // The score stays on a multiple for about a second; one speed-up per multiple.
    startRoutine(WaitAndEnableCheck(), "WaitAndEnableCheck");
}

tl::Routine ParentPlayerController::WaitAndEnableCheck() {
    co_await tl::seconds(kSpeedUpGuardSeconds);
    check = true;
}
