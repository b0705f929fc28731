#pragma once
// The shell's settings: scene names, the pause and resume time scales, the shell's four
// sounds, the test-build switch and the slide-in parameters. Loaded once from the settings
// asset "Game Settings" (resources/Game Settings.json); without a usable asset the defaults
// below are what the game runs with. Sounds are named in the asset by clip name and looked up
// when first asked for.
#include <memory>
#include <string>

#include "platform/assets/asset_fields.h"
#include "platform/audio/audio_clip.h"

namespace AdsPackage {

class GameSettings {
  public:
    static constexpr const char* kAssetType = "GameSettings";
    static constexpr const char* gameSettingsAssetName = "Game Settings";
    static constexpr const char* mainMenuDefaultSceneName = "MainMenu";
    static constexpr const char* levelSelectionDefaultSceneName = "LevelSelection";
    static constexpr const char* garageDefaultSceneName = "Garage";
    static constexpr const char* gamePlayDefaultSceneName = "GamePlay";
    static constexpr const char* gameCompleteDefaultSceneName = "GameComplete";
    static constexpr const char* loadingDefaultSceneName = "Loading";
    static constexpr const char* startUpLoadingDefaultSceneName = "StartupLoading";
    static constexpr float resumedDefaultTimeScale = 1.0f;
    static constexpr float pausedDefaultTimeScale = 0.01f;
    static constexpr const char* SHOW_UI_ANIMATION_KEY = "SHOW_UI_ANIMATION_ADS_PACKAGE";

    std::string mainMenuSceneName = mainMenuDefaultSceneName;
    std::string loadingSceneName = loadingDefaultSceneName;
    std::string levelSelectionSceneName = levelSelectionDefaultSceneName;
    std::string garageSceneName = garageDefaultSceneName;
    std::string gamePlaySceneName = gamePlayDefaultSceneName;
    std::string startupLoadingSceneName = startUpLoadingDefaultSceneName;
    std::string gameCompleteSceneName = gameCompleteDefaultSceneName;
    float pausedTimeScale = pausedDefaultTimeScale;
    float resumedTimeScale = resumedDefaultTimeScale;
    std::shared_ptr<tl::AudioClip> buttonClickSound;
    std::shared_ptr<tl::AudioClip> coinsCountingSound;
    std::shared_ptr<tl::AudioClip> successfulEventSound;
    std::shared_ptr<tl::AudioClip> unsuccessfulEventSound;
    bool isTestBuild = false;
    int uiAnimationDistanceValue = 300;
    float uiAnimationDurationValue = 0.2f;

    // The cached settings of this app run: the asset, or fresh defaults when there is none.
    static GameSettings& Instance();

    static std::string getMainMenuSceneName();
    static std::string getLevelSelectionSceneName();
    static std::string getGarageSceneName();
    static std::string getLoadingSceneName();
    static std::string getStartupLoadingSceneName();
    static std::string getGamePlaySceneName();
    static std::string getGameCompleteSceneName();
    static float getResumedTimeScale();
    static float getPausedTimeScale();
    static std::shared_ptr<tl::AudioClip> getButtonClickSound();
    static std::shared_ptr<tl::AudioClip> getCoinsCountingSound();
    static std::shared_ptr<tl::AudioClip> getSuccessfulEventSound();
    static std::shared_ptr<tl::AudioClip> getUnSuccessfulEventSound();
    static bool getIsTestBuild();
    static bool getIsShowUiAnimation();
    static int getUiAnimationDistance();
    static float getUIAnimationDuration();

    // Act on Instance whatever object they are called on; write only on a change.
    void SetMainMenuSceneName(const std::string& id);
    void SetLevelSelectionSceneName(const std::string& id);
    void SetGarageSceneName(const std::string& id);
    void SetLoadingSceneName(const std::string& id);
    void SetStartupLoadingSceneName(const std::string& id);
    void SetGamePlaySceneName(const std::string& id);
    void SetGameCompleteSceneName(const std::string& id);
    void SetResumedTimeScale(float timeScale);
    void SetPausedTimeScale(float timeScale);
    void SetButtonClickSound(std::shared_ptr<tl::AudioClip> buttonClickSound);
    void SetCoinsCountingSound(std::shared_ptr<tl::AudioClip> coinsCountingSound);
    void SetSuccessfulEventSound(std::shared_ptr<tl::AudioClip> eventSound);
    void SetUnSuccessfulEventSound(std::shared_ptr<tl::AudioClip> eventSound);
    void SetIsTestBuild(bool isTestBuild);
    void SetIsShowUiAnimation(bool isShowAnimation);
    void SetUiAnimationDistance(int uiAnimationDistance);
    void SetUiAnimationDuration(float uiAnimationDuration);
    static void DirtyEditor() {}

    // Kept in the preferences store, not in the asset: true only when it holds exactly 1.
    bool showUIAnimation() const;
    void setShowUIAnimation(bool show);

    void describe(tl::AssetFields& f);

  private:
    struct Statics;

    // A clip named in the asset is looked up the first time it is asked for; the name is
    // dropped once a clip is found or a setter puts another clip in its place.
    // A name that found nothing is reported once and afterwards only looked up among the
    // registered clips, so a clip registered later is still picked up.
    struct ClipName {
        std::string name;
        bool reported = false;
    };
    static std::shared_ptr<tl::AudioClip> resolve(std::shared_ptr<tl::AudioClip>& clip,
                                                  ClipName& name);
    static void assign(std::shared_ptr<tl::AudioClip>& clip, ClipName& name,
                       std::shared_ptr<tl::AudioClip> value);
    static bool acceptTime(float value, const char* what);

    ClipName buttonClickSoundName_;
    ClipName coinsCountingSoundName_;
    ClipName successfulEventSoundName_;
    ClipName unsuccessfulEventSoundName_;
};

}  // namespace AdsPackage
