#pragma once
// The runner scene's central component: the run's state machine, the games counted since the
// app started, and the trunk line the animal runs along (laid out, topped up, swept away and
// rebuilt after a revive). Its scene object carries the tag "TrunkManager" and holds every
// trunk segment as a child.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "runner/game_state.h"
#include "runner/hurdles.h"

class PlayerController;

class GameManager : public tl::ComponentOf<GameManager> {
  public:
    // Class-wide members: they outlive reloads of the runner scene.
    struct Statics {
        tl::Ref<GameManager> instance;
        tl::Event<GameState, GameState> gameStateChanged;
        int gameCount = 0;
        int coinsPlaced = 0;
        Statics() {
            gameStateChanged.add([](GameState, GameState) {});
        }
    };
    static GameManager* Instance();
    static tl::Event<GameState, GameState>& GameStateChanged();
    static int GameCount();
    // Coins placed on the line since the app started (for the run summary).
    static int CoinsPlaced();

    GameState getGameState() const { return _gameState; }
    // A write that changes the value raises GameStateChanged(new, old) before it returns.
    void setGameState(GameState state);

    // Scene-set values, in their order.
    int maxBranchScale = 3;
    float waitTimeMoveAndDestroyTrunk = 0.1f;
    float minWaitTime = 0.02f;
    float trunkExistTime = 0.1f;
    int maxNumberOfTrunk = 60;
    float trunkMovingSpeed = 20;
    float trunkRotatingSpeed = 500;
    int changeRotateDirectionScore = 20;
    float coinFrequency = 0;
    float threeBranchFrequency = 0;
    float twoBranchFrequency = 0;
    float oneBranchFrequency = 0;
    std::vector<Hurdles> hurdles;
    tl::Ref<PlayerController> playerController;
    tl::Ref<tl::Object> parentPlayer;
    tl::Ref<tl::Object> firstTrunk;
    tl::Ref<tl::Object> trunkTemplate;
    tl::Ref<tl::Object> branchTemplate;
    tl::Ref<tl::Object> coin;

    // Run-time state.
    std::vector<tl::Ref<tl::Object>> listTrunk;
    tl::Ref<tl::Object> currentTrunk;
    tl::Ref<tl::Object> currentBranchObject;
    tl::Vec3 position{0, 0, 0};
    bool stopMoveTrunk = false;
    int count = 0;
    int currentMovingTrunkIndex = 0;

    void StartGame();
    void GameOver();
    void closeReviveDialog();
    void RestartGame(float delay);
    void ReviveGame();
    void RevivedCallBack();

    // Moves every segment of the line, and where the next one goes, by dx along x: the world
    // is carried back towards the origin now and then so that coordinates stay small.
    void shiftLine(float dx);

    // Objects tagged "Trunk" live in the world, the number the line is topped up to
    // maxNumberOfTrunk by. A tag search takes it when the line is laid out and rebuilt after a
    // revive; in between it follows what this manager places and sweeps, so that topping up
    // does not walk the whole line every frame.
    int standingSegments() const { return standingSegments_; }

    // The standing count is taken afresh by a tag search every this many segments placed, so
    // that a segment some other code destroys or re-tags leaves the line short or long only
    // for a while.
    static constexpr int kRecountEverySegments = 128;

    // Dead entries of swept segments are dropped from the front of listTrunk once this many
    // have gathered.
    static constexpr int kSweptEntriesKept = 64;

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

  private:
    static Statics& statics();
    void PlayerController_PlayerDie();
    tl::Routine CRRestartGame(float delay);
    tl::Routine MoveAllTrunk();
    tl::Routine MoveOneTrunk(tl::Ref<tl::Object> trunk);
    void sweepPassedSegments(float carrierX);
    void forgetSweptSegments();
    tl::Routine RandomTrunkAndBranch();
    void obstacleStep();
    void createNewHurdles(int hurdleIndex);
    // A segment at `at` with the identity rotation, under this object; nullptr without a
    // trunk template.
    tl::Object* spawnSegment(const tl::Vec3& at);
    // Takes standingSegments_ afresh with a tag search.
    void countStandingSegments();
    void placeBranch(const tl::Vec3& at);
    void placeCoin(const tl::Vec3& at);
    // Three distinct entries of `candidates`, in the order drawn.
    std::vector<tl::Vec3> chooseThree(const std::vector<tl::Vec3>& candidates);
    void dropBrokenHurdles();
    // The player, or nullptr with one error line for the life of this manager.
    PlayerController* player();
    tl::Object* carrier();

    GameState _gameState = GameState::Prepare;
    int standingSegments_ = 0;
    std::vector<tl::Object*> standingTrunks_;  // scratch of the tag search, kept between calls
    tl::EventToken dieToken_ = 0;
    bool playerMissingReported_ = false;
    bool carrierMissingReported_ = false;
    bool trunkTemplateMissingReported_ = false;
};
