/*
 * Sets up a level or free driving from stored choices, then turns the end of the run into saved
 * progress and a change of scene. onStart picks the level and the vehicle before initLevel or
 * initFreeMode runs, as placeVehicle needs currentVehicle. The run ends through LevelCompleted or
 * levelFailed, directly or by their timed forms, and takeOutcome lets only the first one through.
 * Both put the clock on the paused scale, record the status and reward in class state that the
 * static accessors read, open a dialog and start showNextScreen.
 */
#include "levelmode/game_controller.h"

#include <climits>

#include "levelmode/timer.h"
#include "levelmode/vehicle_controller.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/stored_choice.h"

using AdsPackage::GameSettings;
using AdsPackage::PrefsConstants;

namespace {

// What LevelCompleted assumes when level selection never stored the number of levels.
constexpr int kDefaultTotalLevels = 9;
// Added to the height of a vehicle that has no VehicleController when it is reset: from y 1 it
// goes to y 4.
constexpr float kResetLift = 3;

void setAll(const std::vector<tl::Ref<tl::Object>>& objects, bool active) {
    for (const auto& object : objects) tl::setActive(object, active);
}

}  // namespace

GameController* GameController::Instance() {
    return tl::classState<Statics>().instance.get();
}

// Returns a reference into the class state, so a caller can write the status as well as read it.
LevelCompleteStatus& GameController::levelCompleteStatus() {
    return tl::classState<Statics>().levelCompleteStatus;
}

int GameController::lastReward() {
    return tl::classState<Statics>().lastReward;
}

bool GameController::anyOutcome() {
    return tl::classState<Statics>().anyOutcome;
}

// Set without a check, so the controller created last is the one Instance() returns.
void GameController::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<GameController>(*this);
}

void GameController::onStart() {
    const tl::PrefsStore& prefs = world().prefs();
    // Stored choices that fit no level or vehicle of this scene are logged and read as 0.
    if (!levelInfo.empty())
        currentLevelNo = AdsPackage::StoredChoice::index(prefs, PrefsConstants::SELECTED_LEVEL(),
                                                         int(levelInfo.size()));

    if (!vehicleArray.empty()) {
        // Used as an index without another check: it relies on the stored choice coming back
        // within the array.
        const std::size_t chosen = std::size_t(AdsPackage::StoredChoice::index(
            prefs, PrefsConstants::SELECTED_VEHICLE(), int(vehicleArray.size())));
        currentVehicle = vehicleArray[chosen];
        for (std::size_t i = 0; i < vehicleArray.size(); ++i)
            tl::setActive(vehicleArray[i], i == chosen);
    }

    // Only a stored 1 means free driving; a missing key reads as 0 and gives the chosen level.
    freeModeOn = prefs.getInt(PrefsConstants::FREE_MODE(), 0) == 1;
    if (freeModeOn)
        initFreeMode();
    else
        initLevel();

    // The clock stays on the paused scale until objectiveOkClickListener puts it back.
    if (showObjectiveScreen) {
        tl::setActive(objectiveScreen, true);
        world().clock().setTimeScale(GameSettings::getPausedTimeScale());
    }
}

// If either the vehicle or the spot is missing, the vehicle stays where the scene put it.
void GameController::placeVehicle(const tl::Ref<tl::Object>& placement) {
    tl::Object* car = currentVehicle.get();
    const tl::Object* spot = placement.get();
    if (!car || !spot) return;
    car->setPosition(spot->position());
    car->setEulerAngles(spot->eulerAngles());
}

void GameController::initLevel() {
    if (levelInfo.empty()) {
        tl::logWarning("GameController: the scene has no levels to set up");
        return;
    }
    for (std::size_t i = 0; i < levelInfo.size(); ++i) {
        const LevelInfo& level = levelInfo[i];
        if (int(i) != currentLevelNo) {
            tl::setActive(level.parentLevelObject, false);
            continue;
        }
        placeVehicle(level.vehiclePosition);
        if (Timer* timer = Timer::Instance())
            timer->StartTimer(level.levelTime);
        else
            tl::logError("Timer Missing!!!");
        tl::setActive(level.parentLevelObject, true);
    }
    // In range here: the list is not empty, and onStart took currentLevelNo from a choice checked
    // against its size.
    const LevelInfo& level = levelInfo[std::size_t(currentLevelNo)];
    if (tl::Text* label = objectiveText.get(); label && !level.objectiveInfo.objectiveText.empty())
        label->setText(level.objectiveInfo.objectiveText);
    // Enabling comes before disabling, so an object in both lists ends up inactive.
    setAll(level.objectsToEnable, true);
    setAll(level.objectsToDisable, false);
}

void GameController::initFreeMode() {
    placeVehicle(freeMode.vehiclePosition);
    tl::setActive(freeMode.parentLevelObject, true);
    setAll(freeMode.objectsToEnable, true);
    setAll(freeMode.objectsToDisable, false);
    for (const LevelInfo& level : levelInfo) tl::setActive(level.parentLevelObject, false);
}

// Returns true once per controller. Callers must ask before they change anything, or a late second
// outcome could pay a reward or load the next scene again.
bool GameController::takeOutcome(const char* outcome) {
    if (levelEnded_) {
        tl::logDebug(std::string("GameController: the level has already ended; ") + outcome +
                     " is ignored");
        return false;
    }
    levelEnded_ = true;
    tl::classState<Statics>().anyOutcome = true;
    return true;
}

void GameController::LevelCompleted() {
    if (!takeOutcome("LevelCompleted")) return;
    tl::World& w = world();
    tl::PrefsStore& prefs = w.prefs();
    w.clock().setTimeScale(GameSettings::getPausedTimeScale());

    // Finishing the furthest level opened so far opens the next one, up to the last.
    const int unlocked = prefs.getInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(), 0);
    // Replaying an earlier level changes nothing. With 2 stored, finishing level index 2 stores 3,
    // provided the total is at least 3. The INT_MAX test comes first so that the addition cannot
    // overflow.
    if (unlocked == currentLevelNo) {
        const int total = prefs.getInt(PrefsConstants::TOTAL_LEVELS(), kDefaultTotalLevels);
        prefs.setInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(),
                     unlocked < INT_MAX && unlocked + 1 <= total ? unlocked + 1 : unlocked);
    }

    const int before = prefs.getInt(PrefsConstants::TOTAL_GEMS(), 0);
    const int after = tl::saturatingAdd(before, coinsReward);
    // The sum is redone in a wider type to notice when the balance was capped.
    if (static_cast<long long>(after) != static_cast<long long>(before) + coinsReward)
        tl::logWarning("GameController: the balance stops at " + std::to_string(after));
    // Stored before the wallet is told to update, so the new balance is already there to be read.
    prefs.setInt(PrefsConstants::TOTAL_GEMS(), after);
    // The runner's wallet caches the balance.
    if (Quarnel::CoinManager* runnerWallet = Quarnel::CoinManager::Instance())
        runnerWallet->UpdateCoins();
    // The amount really added, not coinsReward: a balance 10 short of the int limit with a reward
    // of 50 records 10.
    tl::classState<Statics>().lastReward = after - before;

    tl::setActive(gameCompleteDialog, true);
    startRoutine(showNextScreen(PrefsConstants::GAME_COMPLETE_SCENE_NAME(), gameCompleteSceneTime),
                 "showNextScreen");
    levelCompleteStatus() = LevelCompleteStatus::Successful;
}

// The outcome is taken when the delay ends, not when this is called, so a failure in the meantime
// wins and the later completion is ignored.
void GameController::TimedLevelComplete(float time) {
    invoke("LevelCompleted", time, [this] { LevelCompleted(); });
}

void GameController::levelFailed() {
    if (!takeOutcome("levelFailed")) return;
    world().clock().setTimeScale(GameSettings::getPausedTimeScale());
    levelCompleteStatus() = LevelCompleteStatus::Fail;
    // Cleared so that the reward of an earlier win is not reported for this failure. The gems and
    // the unlocked count stay as they were.
    tl::classState<Statics>().lastReward = 0;
    tl::setActive(gameFailedDialog, true);
    startRoutine(showNextScreen(PrefsConstants::GAME_COMPLETE_SCENE_NAME(), gameFailedSceneTime),
                 "showNextScreen");
}

void GameController::TimedLevelFailed(float time) {
    invoke("levelFailed", time, [this] { levelFailed(); });
}

// Real time: the paused time scale of the ended level does not stretch the wait.
tl::Routine GameController::showNextScreen(std::string sceneName, float delay) {
    co_await tl::realSeconds(delay);
    world().loadScene(sceneName);
}

void GameController::objectiveOkClickListener() {
    tl::setActive(objectiveScreen, false);
    // The list can be empty, as in a scene with free driving alone, so the index is checked before
    // use.
    if (currentLevelNo >= 0 && std::size_t(currentLevelNo) < levelInfo.size())
        levelInfo[std::size_t(currentLevelNo)].objectiveInfo.objectiveOkEvent.raise();
    // Resumed after the event, so its listeners run while the clock is still on the paused scale.
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
}

void GameController::resetCar() {
    tl::Object* car = currentVehicle.get();
    if (!car) return;
    // A vehicle that fell through the ground comes back up from where the level starts it.
    const tl::Object* start =
        (freeModeOn ? freeMode.vehiclePosition
                    : (std::size_t(currentLevelNo) < levelInfo.size()
                           ? levelInfo[std::size_t(currentLevelNo)].vehiclePosition
                           : tl::Ref<tl::Object>()))
            .get();
    tl::Vec3 at = car->position();
    // Only the height is corrected; x and z are kept. With the start at y 0, a vehicle at y -20
    // goes to 0, while one at y 5 is left there.
    if (start && at.y < start->position().y) {
        at.y = start->position().y;
        car->setPosition(at);
    }
    // A vehicle on wheels keeps its speed through a jump of its object: its driver resets it.
    if (VehicleController* driver = car->get<VehicleController>()) {
        driver->resetCar();
        return;
    }
    // The identity rotation drops the heading along with any tilt, so the vehicle does not keep
    // facing the way it was driving.
    car->setRotation(tl::Quat(1, 0, 0, 0));
    car->setPosition({at.x, at.y + kResetLift, at.z});
}
