/*
 * Keeps one settings object per app run and answers the shell's questions from it. The static
 * getters and the setters go through Instance, so the first call of either kind loads the asset.
 * Sounds take a longer path: describe fills in a clip name, and resolve swaps that name for a clip
 * when a getter or a setter needs it. The slide-in switch is the exception, living in the
 * preferences store and read again on each call. The setters of the other values change the object
 * in memory and do not write the asset.
 */
#include "shell/game_settings.h"

#include <cmath>
#include <utility>

#include "platform/app/app.h"
#include "platform/audio/clip_library.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/settings_asset.h"

namespace AdsPackage {

// Holds the cached object in the class state rather than in a plain static variable; Instance
// fills it on first use.
struct GameSettings::Statics {
    std::unique_ptr<GameSettings> instance;
};

GameSettings& GameSettings::Instance() {
    return loadSettingsOnce(tl::classState<Statics>().instance, gameSettingsAssetName);
}

// The strings are the field names in the asset, so renaming one cuts existing assets off from the
// member behind it. The four sounds bind to the name inside their ClipName, not to the clip
// pointer, which stays null until resolve runs.
void GameSettings::describe(tl::AssetFields& f) {
    f.field("mainMenuSceneName", mainMenuSceneName);
    f.field("loadingSceneName", loadingSceneName);
    f.field("levelSelectionSceneName", levelSelectionSceneName);
    f.field("garageSceneName", garageSceneName);
    f.field("gamePlaySceneName", gamePlaySceneName);
    f.field("startupLoadingSceneName", startupLoadingSceneName);
    f.field("gameCompleteSceneName", gameCompleteSceneName);
    f.field("pausedTimeScale", pausedTimeScale);
    f.field("resumedTimeScale", resumedTimeScale);
    f.field("buttonClickSound", buttonClickSoundName_.name);
    f.field("coinsCountingSound", coinsCountingSoundName_.name);
    f.field("successfulEventSound", successfulEventSoundName_.name);
    f.field("unsuccessfulEventSound", unsuccessfulEventSoundName_.name);
    f.field("isTestBuild", isTestBuild);
    f.field("uiAnimationDistanceValue", uiAnimationDistanceValue);
    f.field("uiAnimationDurationValue", uiAnimationDurationValue);
}

// Both arguments are references into the settings object, so a clip found here is kept and later
// calls return at the first line. The result is null when no name was given or the name has no
// clip yet.
std::shared_ptr<tl::AudioClip> GameSettings::resolve(std::shared_ptr<tl::AudioClip>& clip,
                                                     ClipName& name) {
    if (clip || name.name.empty()) return clip;
    // After a failed lookup, find is called again only once the library contains the name; this
    // keeps a missing clip from being reported on each request.
    if (name.reported && !tl::ClipLibrary::contains(name.name)) return nullptr;
    clip = tl::ClipLibrary::find(name.name);
    if (clip)
        name = {};
    else
        name.reported = true;
    return clip;
}

// Compares with the resolved clip, not the bare pointer. If the asset names a clip that has not
// been looked up yet, the pointer is still null, and setting null would look like no change; the
// name would then bring the clip back at the next request.
void GameSettings::assign(std::shared_ptr<tl::AudioClip>& clip, ClipName& name,
                          std::shared_ptr<tl::AudioClip> value) {
    if (resolve(clip, name) == value) return;
    clip = std::move(value);
    // Clears the name and its reported mark together, so the asset's name cannot replace the value
    // just set.
    name = {};
}

// Lets 0 and 0.01 through, and refuses -0.5, infinity and NaN with a warning in which the second
// argument names the setting.
bool GameSettings::acceptTime(float value, const char* what) {
    if (std::isfinite(value) && value >= 0) return true;
    tl::logWarning(std::string("Game Settings: refusing ") + what + " " + std::to_string(value) +
                   ": it must be a number of at least 0");
    return false;
}

// The scene name getters return copies, so a string a caller holds does not follow a later Set
// call.
std::string GameSettings::getMainMenuSceneName() {
    return Instance().mainMenuSceneName;
}
std::string GameSettings::getLevelSelectionSceneName() {
    return Instance().levelSelectionSceneName;
}
std::string GameSettings::getGarageSceneName() {
    return Instance().garageSceneName;
}
std::string GameSettings::getLoadingSceneName() {
    return Instance().loadingSceneName;
}
std::string GameSettings::getStartupLoadingSceneName() {
    return Instance().startupLoadingSceneName;
}
std::string GameSettings::getGamePlaySceneName() {
    return Instance().gamePlaySceneName;
}
std::string GameSettings::getGameCompleteSceneName() {
    return Instance().gameCompleteSceneName;
}
float GameSettings::getResumedTimeScale() {
    return Instance().resumedTimeScale;
}
float GameSettings::getPausedTimeScale() {
    return Instance().pausedTimeScale;
}
// Can return null, when no sound is named or its clip is not found; the same holds for the other
// three sound getters.
std::shared_ptr<tl::AudioClip> GameSettings::getButtonClickSound() {
    GameSettings& s = Instance();
    return resolve(s.buttonClickSound, s.buttonClickSoundName_);
}
std::shared_ptr<tl::AudioClip> GameSettings::getCoinsCountingSound() {
    GameSettings& s = Instance();
    return resolve(s.coinsCountingSound, s.coinsCountingSoundName_);
}
std::shared_ptr<tl::AudioClip> GameSettings::getSuccessfulEventSound() {
    GameSettings& s = Instance();
    return resolve(s.successfulEventSound, s.successfulEventSoundName_);
}
std::shared_ptr<tl::AudioClip> GameSettings::getUnSuccessfulEventSound() {
    GameSettings& s = Instance();
    return resolve(s.unsuccessfulEventSound, s.unsuccessfulEventSoundName_);
}
bool GameSettings::getIsTestBuild() {
    // --test-build marks one run without writing the asset.
    return Instance().isTestBuild || tl::World::current().app().isTestBuild();
}
// Reads the preferences store through the current world, so a world must exist.
bool GameSettings::getIsShowUiAnimation() {
    return Instance().showUIAnimation();
}
int GameSettings::getUiAnimationDistance() {
    return Instance().uiAnimationDistanceValue;
}
float GameSettings::getUIAnimationDuration() {
    return Instance().uiAnimationDurationValue;
}

void GameSettings::SetMainMenuSceneName(const std::string& id) {
    if (Instance().mainMenuSceneName != id) Instance().mainMenuSceneName = id;
}
void GameSettings::SetLevelSelectionSceneName(const std::string& id) {
    if (Instance().levelSelectionSceneName != id) Instance().levelSelectionSceneName = id;
}
void GameSettings::SetGarageSceneName(const std::string& id) {
    if (Instance().garageSceneName != id) Instance().garageSceneName = id;
}
void GameSettings::SetLoadingSceneName(const std::string& id) {
    if (Instance().loadingSceneName != id) Instance().loadingSceneName = id;
}
void GameSettings::SetStartupLoadingSceneName(const std::string& id) {
    if (Instance().startupLoadingSceneName != id) Instance().startupLoadingSceneName = id;
}
void GameSettings::SetGamePlaySceneName(const std::string& id) {
    if (Instance().gamePlaySceneName != id) Instance().gamePlaySceneName = id;
}
void GameSettings::SetGameCompleteSceneName(const std::string& id) {
    if (Instance().gameCompleteSceneName != id) Instance().gameCompleteSceneName = id;
}
// A refused value leaves the earlier scale in force; the pause scale and the animation duration
// are guarded in the same way.
void GameSettings::SetResumedTimeScale(float timeScale) {
    if (!acceptTime(timeScale, "resumedTimeScale")) return;
    if (Instance().resumedTimeScale != timeScale) Instance().resumedTimeScale = timeScale;
}
void GameSettings::SetPausedTimeScale(float timeScale) {
    if (!acceptTime(timeScale, "pausedTimeScale")) return;
    if (Instance().pausedTimeScale != timeScale) Instance().pausedTimeScale = timeScale;
}
// The parameter is taken by value and moved on, so the settings share ownership of the clip with
// whoever else holds it.
void GameSettings::SetButtonClickSound(std::shared_ptr<tl::AudioClip> buttonClickSound) {
    GameSettings& s = Instance();
    assign(s.buttonClickSound, s.buttonClickSoundName_, std::move(buttonClickSound));
}
void GameSettings::SetCoinsCountingSound(std::shared_ptr<tl::AudioClip> coinsCountingSound) {
    GameSettings& s = Instance();
    assign(s.coinsCountingSound, s.coinsCountingSoundName_, std::move(coinsCountingSound));
}
void GameSettings::SetSuccessfulEventSound(std::shared_ptr<tl::AudioClip> eventSound) {
    GameSettings& s = Instance();
    assign(s.successfulEventSound, s.successfulEventSoundName_, std::move(eventSound));
}
void GameSettings::SetUnSuccessfulEventSound(std::shared_ptr<tl::AudioClip> eventSound) {
    GameSettings& s = Instance();
    assign(s.unsuccessfulEventSound, s.unsuccessfulEventSoundName_, std::move(eventSound));
}
// Switching this off does not end a test run started with --test-build, because getIsTestBuild
// accepts either source.
void GameSettings::SetIsTestBuild(bool isTestBuild) {
    if (Instance().isTestBuild != isTestBuild) Instance().isTestBuild = isTestBuild;
}
// With nothing stored the switch reads as off, so passing false then writes no key at all.
void GameSettings::SetIsShowUiAnimation(bool isShowAnimation) {
    if (Instance().showUIAnimation() != isShowAnimation)
        Instance().setShowUIAnimation(isShowAnimation);
}
// Has no range check, unlike the duration: 0 and negative distances are stored as given.
void GameSettings::SetUiAnimationDistance(int uiAnimationDistance) {
    if (Instance().uiAnimationDistanceValue != uiAnimationDistance)
        Instance().uiAnimationDistanceValue = uiAnimationDistance;
}
void GameSettings::SetUiAnimationDuration(float uiAnimationDuration) {
    if (!acceptTime(uiAnimationDuration, "uiAnimationDurationValue")) return;
    if (Instance().uiAnimationDurationValue != uiAnimationDuration)
        Instance().uiAnimationDurationValue = uiAnimationDuration;
}

// A missing key falls back to 0, which means off; a stored 2 also reads as off.
bool GameSettings::showUIAnimation() const {
    return tl::World::current().prefs().getInt(SHOW_UI_ANIMATION_KEY, 0) == 1;
}

void GameSettings::setShowUIAnimation(bool show) {
    tl::World::current().prefs().setInt(SHOW_UI_ANIMATION_KEY, show ? 1 : 0);
}

}  // namespace AdsPackage
