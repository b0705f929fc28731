#pragma once
// The runner's avatar: spawns the chosen animal, looks ahead for branches, turns the trunk
// line a quarter turn on a tap, reverses the turning direction every few points, dies on a
// branch from the side or when left behind the camera, picks up gold and counts the score.
#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "runner/game_state.h"

class GameManager;
class ParentPlayerController;
class UIManager;
namespace tl {
class Animator;
class ParticleEffect;
}  // namespace tl

class PlayerController : public tl::ComponentOf<PlayerController> {
  public:
    // Class-wide: raised when the animal dies, only while it has listeners.
    struct Statics {
        tl::Event<> playerDie;
    };
    static tl::Event<>& PlayerDie();

    // Scene-set.
    tl::Ref<ParentPlayerController> parentPlayerController;
    tl::Ref<GameManager> gameManager;
    tl::Ref<UIManager> uiManager;
    tl::AnimationClip dieAnim;
    tl::Ref<tl::Object> coinParticle;  // template with a ParticleEffect
    float timeToDestroyParticle = 0.5f;

    // Flags the carrier, camera and trunk routines read.
    bool isPlayerRunning = false;
    bool touchDisable = true;
    bool isRotatingTrunk = false;
    bool isBlockedByBranch = false;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(tl::Collider& other) override;

  private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    tl::Routine RotateTrunk(tl::Vec3 dir);
    tl::Routine WaitAndEnableCheck();
    tl::Routine CountScore();
    tl::Routine MoveParentPlayer(float timeMove, tl::Vec3 endPos);
    tl::Routine EnableDestroyTrunk();
    void raisePlayerDie();

    void setUpCharacter();
    void checkFallenBehindCamera(GameState state);
    void lookAhead();
    void handleTap();
    void reverseDirectionOnScore();
    void dieOnBranch();
    void pickUpGold(tl::Object& gold);
    bool pauseButtonSelected() const;
    tl::Animator* animator() const;
    // The game manager, or nullptr with one error line for the life of this player.
    GameManager* manager();

  public:
    // Run-time state (public for tests and the bot's eyes; written only by this component).
    tl::Ref<tl::ParticleEffect> particleTemp;
    tl::Vec3 dirRotate{1, 0, 0};
    bool check = true;
    bool isPlayerRotated = false;
    float rotateAngle = 0;
    float fixedAngle = 0;
    int checkRotateTrunk = 0;
    float blockingRayDistance = 0;
    int dirTurn = 1;

  private:
    bool managerMissingReported_ = false;
    bool scoreStepReported_ = false;
};
