#pragma once
// Runs a level of the gameplay scene. On its first frame it shows the vehicle chosen in the
// garage and sets up the level chosen in level selection (or free mode); the level's goals,
// wired in the scene, end it through LevelCompleted or levelFailed. Each level has one
// outcome: the first one wins, later calls are logged and ignored. The outcome pays the
// reward on a win, shows its dialog and opens the result scene two real seconds later.
#include <string>
#include <vector>

#include "levelmode/free_mode_info.h"
#include "levelmode/level_complete_status.h"
#include "levelmode/level_info.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

class GameController : public tl::ComponentOf<GameController> {
  public:
    // Class-wide: they outlive the gameplay scene, so the result scene can read them.
    struct Statics {
        tl::Ref<GameController> instance;
        LevelCompleteStatus levelCompleteStatus = LevelCompleteStatus::Successful;
        bool anyOutcome = false;  // a level has ended in this app run
        int lastReward = 0;
    };
    // The controller of the current gameplay scene (the latest one created).
    static GameController* Instance();
    // How the last finished level ended; Successful before any.
    static LevelCompleteStatus& levelCompleteStatus();
    // The coins the last finished level paid (0 after a failure).
    static int lastReward();
    // Whether any level has ended in this app run (levelCompleteStatus means something).
    static bool anyOutcome();

    // Scene-set values, in their order.
    std::vector<LevelInfo> levelInfo;
    FreeModeInfo freeMode;
    // One vehicle per garage vehicle, in garage order.
    std::vector<tl::Ref<tl::Object>> vehicleArray;
    tl::Ref<tl::Object> gameCompleteDialog;
    tl::Ref<tl::Object> gameFailedDialog;
    bool showObjectiveScreen = false;
    tl::Ref<tl::Text> objectiveText;
    tl::Ref<tl::Object> objectiveScreen;
    int coinsReward = 1000;

    void initLevel();
    void initFreeMode();
    void LevelCompleted();
    // The same after `time` seconds of game time.
    void TimedLevelComplete(float time);
    void levelFailed();
    void TimedLevelFailed(float time);
    // The objective screen's confirm button.
    void objectiveOkClickListener();
    // Puts the vehicle upright and lifts it 3 units (from the start's height at least, so a
    // vehicle that fell through the ground comes back); a driven vehicle also stops dead.
    void resetCar();

    int currentLevel() const { return currentLevelNo; }
    tl::Object* vehicle() const { return currentVehicle.get(); }
    bool levelEnded() const { return levelEnded_; }

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    tl::Routine showNextScreen(std::string sceneName, float delay);
    // True the first time: the level has no outcome yet and now gets one.
    bool takeOutcome(const char* outcome);
    void placeVehicle(const tl::Ref<tl::Object>& placement);

    int currentLevelNo = 0;
    tl::Ref<tl::Object> currentVehicle;
    float gameCompleteSceneTime = 2;  // real seconds before the result scene
    float gameFailedSceneTime = 2;
    bool levelEnded_ = false;
    bool freeModeOn = false;
};
