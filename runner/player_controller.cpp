#include "runner/player_controller.h"

#include <algorithm>
#include <string>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "frontend/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "runner/game_manager.h"
#include "runner/hash.h"
#include "runner/parent_player_controller.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"

namespace {

const tl::Vec3 kRight{1, 0, 0};
const tl::Vec3 kLeft{-1, 0, 0};
const tl::Vec3 kRayLift{0, 0.5f, 0};
constexpr float kQuarterTurn = 90;
constexpr float kDefaultBlockingDistance = 2;
// More than this many pixels beyond the left screen edge, the animal is lost.
constexpr float kFallenBehindScreenX = -70;
constexpr double kReverseGuardSeconds = 3;
constexpr float kScoreInterval = 1.0f;
constexpr float kKnockAsideZ = 0.7f;
constexpr float kKnockAsideSeconds = 0.3f;
constexpr float kParticleHeadStart = 0.5f;
constexpr float kDeathAnimationRepeats = 5;

// The sound service may be absent (a scene without services); the sound is then skipped.
void playSound(Quarnel::SoundManager::Sound Quarnel::SoundManager::*sound) {
    if (Quarnel::SoundManager* service = Quarnel::SoundManager::Instance())
        service->PlaySound(service->*sound, true, 1);
}

}  // namespace

tl::Event<>& PlayerController::PlayerDie() {
    return tl::classState<Statics>().playerDie;
}

// Listeners are only called when there are any.
void PlayerController::raisePlayerDie() {
    if (!PlayerDie().empty()) PlayerDie().raise();
}

void PlayerController::onEnable() {
    GameManager::GameStateChanged().add(this, &PlayerController::GameManager_GameStateChanged);
}

void PlayerController::onDisable() {
    GameManager::GameStateChanged().remove(this, &PlayerController::GameManager_GameStateChanged);
}

GameManager* PlayerController::manager() {
    GameManager* m = gameManager.get();
    if (!m && !managerMissingReported_) {
        managerMissingReported_ = true;
        tl::logError("Game Manager Missing!!!");
    }
    return m;
}

tl::Animator* PlayerController::animator() const {
    return object().getInChildren<tl::Animator>();
}

void PlayerController::onStart() {
    setUpCharacter();
    object().setEulerAngles({0, 90, 0});
    if (Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance()) scores->Reset();
    dirTurn = 1;
    dirRotate = kRight;
    startRoutine(CountScore(), "CountScore");
}

// Spawns the chosen animal under the player, standing on the player's axis, and takes its
// look-ahead distance. Without a catalogue the run goes on without an avatar.
void PlayerController::setUpCharacter() {
    blockingRayDistance = kDefaultBlockingDistance;
    CharacterManager* catalogue = CharacterManager::Instance();
    if (!catalogue) {
        tl::logError("Character Manager Missing!!!");
        return;
    }
    const int index = catalogue->CurrentCharacterIndex();
    if (index < 0 || std::size_t(index) >= catalogue->characters.size()) {
        tl::logError("Character index " + std::to_string(index) + " is out of range (" +
                     std::to_string(catalogue->characters.size()) + " characters)");
        return;
    }
    tl::Object* characterTemplate = catalogue->characters[std::size_t(index)].get();
    if (!characterTemplate) {
        tl::logError("Character Template Missing!!!");
        return;
    }
    tl::Object& character = world().spawn(*characterTemplate);
    character.setParent(&object());
    character.setLocalPosition({0, character.localPosition().y, 0});
    if (const Character* animal = character.getInChildren<Character>())
        blockingRayDistance = animal->obstacleBlockingDistance;
    else
        tl::logError("Character Missing!!!");
}

void PlayerController::GameManager_GameStateChanged(GameState newState, GameState oldState) {
    // Only the start of play; resuming from a pause or a revive is not a start.
    if (newState != GameState::Playing || oldState != GameState::Prepare) return;
    isPlayerRunning = true;
    touchDisable = false;
    if (!isPlayerRotated) {
        isPlayerRotated = true;
        if (tl::Animator* anim = animator()) anim->setBool(Hash::Run, true);
    }
}

void PlayerController::onFrame() {
    GameManager* gm = manager();
    if (!gm) return;
    const GameState state = gm->getGameState();
    checkFallenBehindCamera(state);
    if (state == GameState::Playing) {
        if (!isRotatingTrunk) lookAhead();
        handleTap();
    }
    reverseDirectionOnScore();
}

// A blocked animal stands still while the camera goes on; once it is well off the left
// edge it is lost.
void PlayerController::checkFallenBehindCamera(GameState state) {
    const tl::Camera* camera = world().graphics().mainCamera();
    if (!camera) return;
    if (camera->worldToScreen(object().position()).x >= kFallenBehindScreenX) return;
    if (!isPlayerRunning || state == GameState::GameOver) return;
    if (tl::Animator* anim = animator()) anim->speed = 0;
    raisePlayerDie();
}

// Other objects in the way are named in the log but neither block nor free the animal.
void PlayerController::lookAhead() {
    const auto hit =
        world().physics().raycast(object().position() + kRayLift, kRight, blockingRayDistance);
    if (!hit) {
        isBlockedByBranch = false;
        return;
    }
    const tl::Object* other = hit->object.get();
    if (!other) return;
    if (other->compareTag("Branch"))
        isBlockedByBranch = true;
    else if (tl::logDebugWanted())
        tl::logDebug(other->name());
}

void PlayerController::handleTap() {
    // Any new touch, also one beside a finger already down.
    if (!world().input().anyPointerPressed() || touchDisable || pauseButtonSelected()) return;
    ++checkRotateTrunk;
    if (checkRotateTrunk >= 1) {
        rotateAngle = dirRotate == kRight ? kQuarterTurn : -kQuarterTurn;
        startRoutine(RotateTrunk(dirRotate), "RotateTrunk");
    }
}

// Without a live screen controller or pause button, nothing counts as the pause button.
bool PlayerController::pauseButtonSelected() const {
    const UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    const tl::Object* pause = ui->pauseBtn.get();
    if (!pause) return false;
    return world().ui().eventSystem().currentSelected().get() == pause;
}

void PlayerController::reverseDirectionOnScore() {
    const Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance();
    const int score = scores ? scores->Score() : 0;
    if (score == 0 || !check) return;
    const int period = gameManager ? gameManager->changeRotateDirectionScore : 0;
    if (period < 1) {
        if (!scoreStepReported_)
            tl::logError("PlayerController: changeRotateDirectionScore must be at least 1");
        scoreStepReported_ = true;
        return;
    }
    if (score % period != 0) return;
    check = false;
    dirTurn = -dirTurn;
    dirRotate = dirTurn < 0 ? kLeft : kRight;
    startRoutine(WaitAndEnableCheck(), "WaitAndEnableCheck");
}

// One point a second the score sits on a multiple; the guard lets it reverse once.
tl::Routine PlayerController::WaitAndEnableCheck() {
    co_await tl::seconds(kReverseGuardSeconds);
    check = true;
}

// A tap during a turn starts this too; it is dropped at once. The angle is read again on
// every step, and the holder is set to the exact angle at the end, so steps never add up
// to drift.
tl::Routine PlayerController::RotateTrunk(tl::Vec3 dir) {
    if (isRotatingTrunk) co_return;
    GameManager* gm = manager();
    if (!gm) co_return;
    const tl::Ref<tl::Object> holder(gm->object());
    isRotatingTrunk = true;
    playSound(&Quarnel::SoundManager::rotateTrunk);
    float turned = 0;
    fixedAngle += rotateAngle;
    if (dir == kRight) {
        while (turned < rotateAngle) {
            const float speed = gameManager ? gameManager->trunkRotatingSpeed : 0;
            const float step = std::min(speed * world().clock().deltaTime(), rotateAngle - turned);
            if (holder) holder->rotate({step, 0, 0});
            turned += step;
            co_await tl::nextFrame();
        }
    } else {
        while (turned > rotateAngle) {
            const float speed = gameManager ? gameManager->trunkRotatingSpeed : 0;
            const float step = std::min(speed * world().clock().deltaTime(), turned - rotateAngle);
            if (holder) holder->rotate({-step, 0, 0});
            turned -= step;
            co_await tl::nextFrame();
        }
    }
    if (holder) holder->setEulerAngles({fixedAngle, 0, 0});
    isRotatingTrunk = false;
}

// Whole seconds of running only: the remainder past a second is dropped.
tl::Routine PlayerController::CountScore() {
    const float interval = kScoreInterval;
    float timePast = 0;
    while (true) {
        if (const GameManager* gm = gameManager.get()) {
            const GameState state = gm->getGameState();
            if (state == GameState::GameOver) co_return;
            if (state == GameState::Playing && isPlayerRunning) {
                timePast += world().clock().deltaTime();
                if (timePast >= interval) {
                    if (Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance())
                        scores->AddScore(1);
                    timePast = 0;
                }
            }
        }
        co_await tl::nextFrame();
    }
}

void PlayerController::onTriggerBegin(tl::Collider& other) {
    tl::Object& o = other.object();
    // A branch straight ahead stops the animal instead; only one from the side kills.
    if (o.compareTag("Branch") && !isBlockedByBranch) dieOnBranch();
    if (o.compareTag("Gold")) pickUpGold(o);
}

void PlayerController::dieOnBranch() {
    playSound(&Quarnel::SoundManager::hitTrunk);
    tl::logDebug("On Trigger Enter With Branch");
    if (ParentPlayerController* carrier = parentPlayerController.get()) {
        const tl::Vec3 at = carrier->object().position();
        const float z = dirRotate == kRight ? kKnockAsideZ : -kKnockAsideZ;
        startRoutine(MoveParentPlayer(kKnockAsideSeconds, {at.x, at.y, z}), "MoveParentPlayer");
    } else {
        tl::logError("Parent Player Controller Missing!!!");
    }
    isPlayerRunning = false;
    touchDisable = true;
    if (tl::Animator* anim = animator()) anim->setTrigger(Hash::Die);
    startRoutine(EnableDestroyTrunk(), "EnableDestroyTrunk");
    raisePlayerDie();
}

void PlayerController::pickUpGold(tl::Object& gold) {
    playSound(&Quarnel::SoundManager::coin);
    if (Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance()) wallet->AddCoins(1);
    if (const tl::Object* effectTemplate = coinParticle.get()) {
        tl::Object& copy =
            world().spawn(*effectTemplate, gold.position(), effectTemplate->rotation());
        tl::ParticleEffect* effect = copy.getInChildren<tl::ParticleEffect>();
        particleTemp = tl::Ref<tl::ParticleEffect>(effect);
        if (effect) {
            effect->advance(kParticleHeadStart, true);
            effect->play();
        }
        world().destroy(copy, timeToDestroyParticle);
    }
    world().destroyNow(gold);
}

// Each step starts from where the carrier is now, so the move is fast first, then slows.
tl::Routine PlayerController::MoveParentPlayer(float timeMove, tl::Vec3 endPos) {
    float t = 0;
    while (t < timeMove) {
        ParentPlayerController* carrier = parentPlayerController.get();
        if (!carrier) co_return;
        tl::Object& o = carrier->object();
        o.setPosition(glm::mix(o.position(), endPos, t / timeMove));
        t += world().clock().deltaTime();
        co_await tl::nextFrame();
    }
    if (ParentPlayerController* carrier = parentPlayerController.get())
        carrier->object().setPosition(endPos);
}

// After the collapse the animal counts as running again, which lets the trunk line's sweep
// take its after-death course; only the player's own mesh goes dark.
tl::Routine PlayerController::EnableDestroyTrunk() {
    co_await tl::seconds(kDeathAnimationRepeats * dieAnim.length);
    isPlayerRunning = true;
    if (tl::Renderer* mesh = object().get<tl::Renderer>()) mesh->setEnabled(false);
}
