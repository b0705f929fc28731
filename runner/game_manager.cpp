#include "runner/game_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "runner/hash.h"
#include "runner/player_controller.h"
#include "services/sound_manager.h"

namespace {

const tl::Vec3 kRight{1, 0, 0};
const tl::Vec3 kLeft{-1, 0, 0};
const tl::Quat kIdentity{1, 0, 0, 0};

// The four sides of a segment a branch or coin can stand on, in the order they are matched.
struct BranchSide {
    tl::Vec3 offset;
    tl::Vec3 branchRotation;
    tl::Vec3 coinOffset;
    tl::Vec3 coinRotation;
    const char* coinNameSuffix;
};

const std::array<BranchSide, 4> kSides{{
    {{0, 0, 0.5f}, {0, 0, 0}, {0, 0, 1}, {180, 0, 0}, "Forward"},
    {{0, 0, -0.5f}, {180, 0, 0}, {0, 0, -1}, {0, 0, 0}, "Backward"},
    {{0, 0.5f, 0}, {270, 0, 0}, {0, 1, 0}, {90, 0, 0}, "up Pos"},
    {{0, -0.5f, 0}, {90, 0, 0}, {0, -1, 0}, {-90, 0, 0}, "down Pos"},
}};

const std::array<const char*, 4> kHurdleOptionNames{"left", "right", "up", "down"};

bool matches(const tl::Vec3& a, const tl::Vec3& b) {
    const tl::Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// What a tag search for "Trunk" finds: tagged, live and not on its way out.
bool standsInWorld(const tl::Object& o) {
    return o.compareTag("Trunk") && o.activeInHierarchy() && !o.destroying() && !o.isTemplate() &&
           !o.staged();
}

int distinctCount(const std::vector<tl::Vec3>& positions) {
    std::vector<tl::Vec3> seen;
    for (const tl::Vec3& p : positions)
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    return int(seen.size());
}

std::vector<tl::Vec3> hurdleCandidates(const Hurdles& h, const tl::Vec3& at) {
    return {at + h.left.respectivePosition, at + h.right.respectivePosition,
            at + h.upward.respectivePosition, at + h.downward.respectivePosition};
}

}  // namespace

// ---------------------------------------------------------------- class-wide

GameManager::Statics& GameManager::statics() {
    return tl::classState<Statics>();
}

GameManager* GameManager::Instance() {
    return statics().instance.get();
}

tl::Event<GameState, GameState>& GameManager::GameStateChanged() {
    return statics().gameStateChanged;
}

int GameManager::GameCount() {
    return statics().gameCount;
}

int GameManager::CoinsPlaced() {
    return statics().coinsPlaced;
}

// ---------------------------------------------------------------- state machine

void GameManager::setGameState(GameState state) {
    if (state == _gameState) return;
    const GameState previous = _gameState;
    _gameState = state;
    GameStateChanged().raise(state, previous);
}

void GameManager::StartGame() {
    setGameState(GameState::Playing);
}

void GameManager::PlayerController_PlayerDie() {
    // Listeners hear of the death before anything else changes.
    setGameState(GameState::PreGameOver);
    PlayerController* p = player();
    if (p) {
        if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance())
            sound->PlaySound(sound->getAnimalDeathSound(*p), false, 1);
        p->isPlayerRunning = false;
    }
}

void GameManager::GameOver() {
    if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance())
        sound->PlaySound(sound->gameOver, true, 1);
    ++statics().gameCount;
    setGameState(GameState::GameOver);
}

void GameManager::closeReviveDialog() {
    GameOver();
}

void GameManager::RestartGame(float delay) {
    startRoutine(CRRestartGame(delay));
}

tl::Routine GameManager::CRRestartGame(float delay) {
    co_await tl::seconds(delay);
    world().reloadScene();
}

void GameManager::RevivedCallBack() {
    setGameState(GameState::Playing);
    PlayerController* p = player();
    if (p) p->isPlayerRunning = true;
    stopMoveTrunk = false;
    if (p) {
        p->touchDisable = false;
        if (tl::Animator* animator = p->object().getInChildren<tl::Animator>())
            animator->setBool(Hash::Run, true);
    }
}

PlayerController* GameManager::player() {
    PlayerController* p = playerController.get();
    if (!p && !playerMissingReported_) {
        playerMissingReported_ = true;
        tl::logError("Player Controller Missing!!!");
    }
    return p;
}

tl::Object* GameManager::carrier() {
    tl::Object* c = parentPlayer.get();
    if (!c && !carrierMissingReported_) {
        carrierMissingReported_ = true;
        tl::logError("Parent Player Missing!!!");
    }
    return c;
}

// ---------------------------------------------------------------- lifecycle

void GameManager::onCreate() {
    // The newest manager wins: the previous one goes with its whole object. A previous one on
    // this very object (or above it) only loses its component, or we would go with it.
    if (GameManager* previous = Instance(); previous && previous != this) {
        tl::Object& old = previous->object();
        if (&old == &object() || object().isChildOf(old)) {
            world().destroyNow(*previous);
        } else {
            world().destroyNow(old);
        }
    }
    statics().instance = tl::Ref<GameManager>(this);
}

void GameManager::onEnable() {
    dieToken_ = PlayerController::PlayerDie().add(this, &GameManager::PlayerController_PlayerDie);
}

void GameManager::onDisable() {
    if (dieToken_ != 0) PlayerController::PlayerDie().remove(dieToken_);
    dieToken_ = 0;
}

void GameManager::onStart() {
    setGameState(GameState::Prepare);
    dropBrokenHurdles();

    // Line layout: the scene's first segment, then fifteen more one unit apart.
    if (tl::Object* first = firstTrunk.get()) {
        listTrunk.push_back(firstTrunk);
        position = first->position() + kRight;
    } else {
        tl::logError("First Trunk Missing!!!");
    }
    for (int i = 0; i < 15; ++i) {
        tl::Object* segment = spawnSegment(position);
        if (!segment) break;
        currentTrunk = tl::Ref<tl::Object>(segment);
        listTrunk.push_back(currentTrunk);
        position = segment->position() + kRight;
    }
    countStandingSegments();
    startRoutine(MoveAllTrunk(), "MoveAllTrunk");
    startRoutine(RandomTrunkAndBranch(), "RandomTrunkAndBranch");
}

void GameManager::countStandingSegments() {
    world().findAllWithTag("Trunk", standingTrunks_);
    standingSegments_ = int(standingTrunks_.size());
    standingTrunks_.clear();
}

// Hurdle kinds whose options do not hold three different positions could never be placed
// (the choice of three distinct options would not end), so they are dropped here, before the
// first draw; the valid kinds keep their draws exactly as they would be.
void GameManager::dropBrokenHurdles() {
    std::vector<Hurdles> valid;
    for (std::size_t i = 0; i < hurdles.size(); ++i) {
        if (distinctCount(hurdleCandidates(hurdles[i], {0, 0, 0})) < 3) {
            tl::logError("Hurdle " + std::to_string(i) +
                         " dropped: its four options need at least three different positions");
            continue;
        }
        valid.push_back(hurdles[i]);
    }
    hurdles = std::move(valid);
}

tl::Object* GameManager::spawnSegment(const tl::Vec3& at) {
    tl::Object* source = trunkTemplate.get();
    if (!source) {
        if (!trunkTemplateMissingReported_) {
            trunkTemplateMissingReported_ = true;
            tl::logError("Trunk Template Missing!!!");
        }
        return nullptr;
    }
    tl::Object& segment = world().spawn(*source, at, kIdentity);
    segment.setParent(&object());
    if (standsInWorld(segment)) ++standingSegments_;
    return &segment;
}

// ---------------------------------------------------------------- conveyor

// Sweeps every segment the carrier has passed by more than a unit: at top speed the carrier
// covers more than one segment per step, and a sweep that lagged behind would fill the
// spawner's cap with passed segments until nothing is placed ahead. After a death, once the
// player has been set running again, it takes the death branch instead: each step shortens
// the interval to minWaitTime (for good) and moves the index one entry on without sliding
// anything, so the sweep never works through the dead stretch later; once the index stands on
// the last entry it stops every sliding segment (stopMoveTrunk) and looks again each frame,
// until a revive or a restart.
tl::Routine GameManager::MoveAllTrunk() {
    currentMovingTrunkIndex = 0;
    while (true) {
        PlayerController* p = player();
        if (!p || !p->isPlayerRunning) {
            co_await tl::nextFrame();
            continue;
        }
        if (_gameState != GameState::PreGameOver && _gameState != GameState::GameOver) {
            if (tl::Object* c = carrier()) sweepPassedSegments(c->position().x);
            forgetSweptSegments();
        } else {
            waitTimeMoveAndDestroyTrunk = minWaitTime;
            if (currentMovingTrunkIndex < int(listTrunk.size()) - 1) {
                ++currentMovingTrunkIndex;
            } else {
                stopMoveTrunk = true;
                co_await tl::nextFrame();
                continue;
            }
        }
        co_await tl::seconds(waitTimeMoveAndDestroyTrunk);
    }
}

void GameManager::sweepPassedSegments(float carrierX) {
    while (currentMovingTrunkIndex >= 0 && currentMovingTrunkIndex < int(listTrunk.size())) {
        const tl::Ref<tl::Object> trunk = listTrunk[std::size_t(currentMovingTrunkIndex)];
        if (tl::Object* t = trunk.get()) {
            if (carrierX - t->position().x <= 1) return;
            startRoutine(MoveOneTrunk(trunk));
        }
        // A segment already gone has nothing left to slide: it is stepped over.
        ++currentMovingTrunkIndex;
    }
}

// Swept segments are gone for good: their dead entries are dropped from the front now and
// then, so the list stays as long as the line instead of growing for the whole run. Entries
// the death branch passed over are still standing and stop the trim.
void GameManager::forgetSweptSegments() {
    if (currentMovingTrunkIndex < kSweptEntriesKept) return;
    int dead = 0;
    while (dead < currentMovingTrunkIndex && !listTrunk[std::size_t(dead)].alive()) ++dead;
    if (dead == 0) return;
    listTrunk.erase(listTrunk.begin(), listTrunk.begin() + dead);
    currentMovingTrunkIndex -= dead;
}

void GameManager::shiftLine(float dx) {
    const tl::Vec3 by{dx, 0, 0};
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        tl::Object* segment = object().child(i);
        segment->setPosition(segment->position() + by);
    }
    position += by;
}

// Slides one swept segment backwards until trunkExistTime has passed, then destroys it.
// Started after the game is over, it makes every later slide end at once.
tl::Routine GameManager::MoveOneTrunk(tl::Ref<tl::Object> trunk) {
    if (_gameState == GameState::GameOver) trunkExistTime = 0;
    const double startTime = world().clock().gameTime();
    while (tl::Object* t = trunk.get()) {
        if (world().clock().gameTime() - startTime >= trunkExistTime || stopMoveTrunk) {
            if (standsInWorld(*t)) --standingSegments_;
            world().destroy(*t);
            co_return;
        }
        t->translate(kLeft * trunkMovingSpeed * world().clock().deltaTime());
        co_await tl::nextFrame();
    }
}

void GameManager::ReviveGame() {
    // Dead entries at the front go; the first standing segment marks the point of death.
    for (std::size_t n = listTrunk.size(); n > 0 && !listTrunk.front().alive(); --n)
        listTrunk.erase(listTrunk.begin());
    if (listTrunk.empty()) {
        tl::logError("No trunk segment is standing: the line is rebuilt where it would go on");
    } else {
        position = listTrunk.front()->position();
    }

    for (int i = 0; i < 8; ++i) {
        tl::Object* segment = spawnSegment(position);
        if (!segment) break;
        currentTrunk = tl::Ref<tl::Object>(segment);
        listTrunk.insert(listTrunk.begin(), currentTrunk);
        segment->setAsFirstSibling();
        position = segment->position() + kLeft;
        segment->setName("New Trunk : " + std::to_string(i));
    }
    currentMovingTrunkIndex = 0;
    countStandingSegments();
    setGameState(GameState::Revive);

    tl::Object* c = carrier();
    if (c) c->setPosition({position.x, position.y + 0.5f, position.z});
    if (PlayerController* p = player()) {
        if (tl::Animator* animator = p->object().getInChildren<tl::Animator>()) {
            animator->setBool(Hash::Run, false);
            animator->play("Idle");
            // A death behind the camera stopped the playback; the revived animal moves again.
            animator->speed = 1;
        }
    }

    // Placement goes on one unit beyond the frontmost segment still standing.
    for (auto it = listTrunk.rbegin(); it != listTrunk.rend(); ++it) {
        if (tl::Object* front = it->get()) {
            position = front->position() + kRight;
            break;
        }
    }

    tl::Camera* camera = world().graphics().mainCamera();
    if (!camera) {
        tl::logError("Main Camera Missing!!!");
    } else if (c) {
        tl::Object& cameraObject = camera->object();
        tl::Vec3 at = cameraObject.position();
        at.x = c->position().x - 7;
        cameraObject.setPosition(at);
    }
}

// ---------------------------------------------------------------- generation

tl::Routine GameManager::RandomTrunkAndBranch() {
    co_await tl::nextFrame();
    while (true) {
        PlayerController* p = player();
        if (_gameState != GameState::GameOver && p && p->isPlayerRunning && !p->isRotatingTrunk &&
            !p->touchDisable && _gameState != GameState::PreGameOver) {
            if (standingSegments_ < maxNumberOfTrunk) {
                if (tl::Object* segment = spawnSegment(position)) {
                    ++count;
                    currentTrunk = tl::Ref<tl::Object>(segment);
                    listTrunk.push_back(currentTrunk);
                    position = segment->position() + kRight;
                    if (count % 4 == 0) obstacleStep();
                    if (count % kRecountEverySegments == 0) countStandingSegments();
                }
            }
        }
        co_await tl::nextFrame();
    }
}

std::vector<tl::Vec3> GameManager::chooseThree(const std::vector<tl::Vec3>& candidates) {
    std::vector<tl::Vec3> chosen;
    while (chosen.size() < 3) {
        const tl::Vec3& c = candidates[std::size_t(world().random().range(0, 4))];
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    }
    return chosen;
}

void GameManager::obstacleStep() {
    tl::Object* trunk = currentTrunk.get();
    if (!trunk) return;
    const tl::Vec3 at = trunk->position();
    std::vector<tl::Vec3> candidates;
    for (const BranchSide& side : kSides) candidates.push_back(at + side.offset);
    std::vector<tl::Vec3> chosen = chooseThree(candidates);

    tl::Random& random = world().random();
    const int kinds = int(hurdles.size());
    const int r = random.range(0, kinds + 4);
    if (r < kinds) {
        createNewHurdles(r);
        return;
    }
    if (r == kinds) {
        if (random.range(0.0f, 1.0f) <= threeBranchFrequency)
            for (const tl::Vec3& c : chosen) placeBranch(c);
    } else if (r == kinds + 1) {
        if (random.range(0.0f, 1.0f) <= twoBranchFrequency) {
            while (chosen.size() > 1) {
                const int i = random.range(0, int(chosen.size()));
                if (chosen[std::size_t(i)] == tl::Vec3(0, 0, 0)) continue;
                placeBranch(chosen[std::size_t(i)]);
                chosen.erase(chosen.begin() + i);
            }
        }
    } else {
        const float f = random.range(0.0f, 1.0f);
        if (r == kinds + 2) {
            if (f <= oneBranchFrequency) placeBranch(chosen[std::size_t(random.range(0, 3))]);
        } else {
            const int i = random.range(0, 3);
            if (f <= coinFrequency) placeCoin(chosen[std::size_t(i)]);
        }
    }
}

void GameManager::placeBranch(const tl::Vec3& at) {
    tl::Object* trunk = currentTrunk.get();
    tl::Object* source = branchTemplate.get();
    if (!source) {
        tl::logError("Branch Template Missing!!!");
        return;
    }
    for (const BranchSide& side : kSides) {
        if (!matches(at, trunk->position() + side.offset)) continue;
        tl::Object& branch = world().spawn(*source, at, tl::quatFromEuler(side.branchRotation));
        currentBranchObject = tl::Ref<tl::Object>(branch);
        branch.setParent(trunk);
        return;
    }
}

void GameManager::placeCoin(const tl::Vec3& at) {
    tl::Object* trunk = currentTrunk.get();
    tl::Object* source = coin.get();
    if (!source) {
        tl::logError("Coin Missing!!!");
        return;
    }
    for (const BranchSide& side : kSides) {
        if (!matches(at, trunk->position() + side.offset)) continue;
        tl::Object& copy =
            world().spawn(*source, at + side.coinOffset, tl::quatFromEuler(side.coinRotation));
        copy.setParent(trunk);
        copy.setName(copy.name() + side.coinNameSuffix);
        ++statics().coinsPlaced;
        return;
    }
}

void GameManager::createNewHurdles(int hurdleIndex) {
    if (hurdleIndex < 0 || hurdleIndex >= int(hurdles.size())) {
        tl::logError("Hurdle index " + std::to_string(hurdleIndex) + " is out of range");
        return;
    }
    tl::Object* trunk = currentTrunk.get();
    if (!trunk) return;
    const Hurdles& h = hurdles[std::size_t(hurdleIndex)];
    const std::vector<tl::Vec3> candidates = hurdleCandidates(h, trunk->position());
    if (distinctCount(candidates) < 3) {
        tl::logError("Hurdle " + std::to_string(hurdleIndex) +
                     " needs at least three different positions");
        return;
    }
    const std::vector<tl::Vec3> chosen = chooseThree(candidates);

    tl::Random& random = world().random();
    if (random.range(0.0f, 1.0f) > h.frequency) return;
    const tl::Vec3 at = chosen[std::size_t(random.range(0, 3))];

    const std::array<const PositionAndRotation*, 4> options{&h.left, &h.right, &h.upward,
                                                            &h.downward};
    for (std::size_t k = 0; k < options.size(); ++k) {
        if (!matches(at, candidates[k])) continue;
        tl::Object* source = h.hurdleObject.get();
        if (!source) {
            tl::logError("Hurdle Object Missing!!!");
            return;
        }
        tl::Object& hurdle =
            world().spawn(*source, at, tl::quatFromEuler(options[k]->respectiveRotation));
        currentBranchObject = tl::Ref<tl::Object>(hurdle);
        hurdle.setName(hurdle.name() + kHurdleOptionNames[k]);
        hurdle.setParent(trunk);
        return;
    }
}
