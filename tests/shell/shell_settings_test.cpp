// The shell's settings assets (Game Settings, Ads Settings), the UI animation switch kept in
// the preferences, and the scene names and keys of PrefsConstants.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "scenes/sound_bank.h"
#include "shell/ads_settings.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::AdsSettings;
using AdsPackage::GameSettings;
using AdsPackage::PrefsConstants;
using shelltest::TempResources;

namespace {

// Checks how the settings objects get their values: from built-in defaults, from a JSON asset that
// overrides them, and from setters at run time. Static getters read one shared Instance, loaded on
// first use and kept for as long as the current world, which stands for one run of the game. An
// asset therefore has to be written before the first getter is called, and a new world is needed
// to see a changed one. The UI animation switch is different: it lives in the preferences.
// PrefsConstants keeps the scene names it finds at first use, so later setters do not reach it.
void expectDefaults() {
    EXPECT_EQ(GameSettings::getMainMenuSceneName(), "MainMenu");
    EXPECT_EQ(GameSettings::getLoadingSceneName(), "Loading");
    EXPECT_EQ(GameSettings::getLevelSelectionSceneName(), "LevelSelection");
    EXPECT_EQ(GameSettings::getGarageSceneName(), "Garage");
    EXPECT_EQ(GameSettings::getGamePlaySceneName(), "GamePlay");
    EXPECT_EQ(GameSettings::getStartupLoadingSceneName(), "StartupLoading");
    EXPECT_EQ(GameSettings::getGameCompleteSceneName(), "GameComplete");
    EXPECT_FLOAT_EQ(GameSettings::getPausedTimeScale(), 0.01f);
    EXPECT_FLOAT_EQ(GameSettings::getResumedTimeScale(), 1.0f);
    EXPECT_EQ(GameSettings::getButtonClickSound(), nullptr);
    EXPECT_EQ(GameSettings::getCoinsCountingSound(), nullptr);
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), nullptr);
    EXPECT_EQ(GameSettings::getUnSuccessfulEventSound(), nullptr);
    EXPECT_FALSE(GameSettings::getIsTestBuild());
    EXPECT_EQ(GameSettings::getUiAnimationDistance(), 300);
    EXPECT_FLOAT_EQ(GameSettings::getUIAnimationDuration(), 0.2f);
}

}  // namespace

// The temporary resource directory is left empty, so there is no asset to find and the getters
// must work without one.
TEST(ShellGameSettings, WithoutAnAssetTheGameRunsOnTheDefaults) {
    TempResources resources;
    tl::World w;
    expectDefaults();
    EXPECT_EQ(&GameSettings::Instance(), &GameSettings::Instance()) << "one cached object";
}

// The first two assets also carry a valid loadingSceneName of X, yet the default Loading is
// expected: an asset that cannot be parsed or has another type is dropped whole, not used in part.
TEST(ShellGameSettings, AnUnusableAssetGivesTheDefaults) {
    struct Case {
        const char* what;
        const char* json;
        const char* logged;  // part of the error or warning line
    };
    const Case cases[] = {
        {"malformed JSON", "{\"type\": \"GameSettings\", \"loadingSceneName\": \"X\",,}",
         "malformed JSON"},
        {"another kind of asset", "{\"type\": \"AdsSettings\", \"loadingSceneName\": \"X\"}",
         "AdsSettings"},
        {"a field of the wrong kind", "{\"type\": \"GameSettings\", \"pausedTimeScale\": \"slow\"}",
         "pausedTimeScale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempResources resources;
        resources.write("Game Settings", c.json);
        // Uses the quiet options because these cases log errors or warnings on purpose.
        tl::World w(tl::WorldOptions::quiet());
        expectDefaults();
        // The two levels are added because a case may report at either. One line in total,
        // although expectDefaults calls sixteen getters, shows that a failed load is remembered
        // and not tried again on each call.
        EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, c.logged) +
                      shelltest::countLinesContaining(w, tl::LogLevel::Warning, c.logged),
                  1);
    }
}

// Keys in the asset are the names of the fields, which can differ from the getters:
// uiAnimationDistanceValue is what getUiAnimationDistance returns.
TEST(ShellGameSettings, AnAssetSetsItsFieldsAndTheRestKeepTheirDefaults) {
    TempResources resources;
    auto chime = tl::AudioClip::makeSilent("chime", 0.1);
    // A sound is stored in the asset as a name and looked up in the clip library, so the clip has
    // to be registered before the getter asks for it.
    tl::ClipLibrary::add("shell-test-chime", chime);
    resources.write("Game Settings", R"({
        "type": "GameSettings",
        "mainMenuSceneName": "Menu",
        "pausedTimeScale": 0.05,
        "buttonClickSound": "shell-test-chime",
        "isTestBuild": true,
        "uiAnimationDistanceValue": 120
    })");
    tl::World w;
    EXPECT_EQ(GameSettings::getMainMenuSceneName(), "Menu");
    EXPECT_FLOAT_EQ(GameSettings::getPausedTimeScale(), 0.05f);
    EXPECT_EQ(GameSettings::getButtonClickSound(), chime);
    EXPECT_TRUE(GameSettings::getIsTestBuild());
    EXPECT_EQ(GameSettings::getUiAnimationDistance(), 120);
    EXPECT_EQ(GameSettings::getLoadingSceneName(), "Loading");
    EXPECT_FLOAT_EQ(GameSettings::getResumedTimeScale(), 1.0f);
    EXPECT_EQ(GameSettings::getCoinsCountingSound(), nullptr);
    // The library is shared by the whole test process, so the name is taken out again to keep it
    // from resolving in later tests.
    tl::ClipLibrary::remove("shell-test-chime");
}

TEST(ShellGameSettings, IsLoadedOncePerRunAndAfreshInTheNextRun) {
    TempResources resources;
    resources.write("Game Settings", R"({"type": "GameSettings", "garageSceneName": "Shed"})");
    {
        // This inner scope ends the first world before the next one starts, which is what marks
        // the end of a run.
        tl::World w;
        EXPECT_EQ(GameSettings::getGarageSceneName(), "Shed");
        resources.write("Game Settings", R"({"type": "GameSettings", "garageSceneName": "Barn"})");
        // With the asset cache emptied, a second read would find Barn. Getting Shed therefore
        // proves that the Instance itself is kept, not merely the cached file.
        tl::Assets::clearCache();
        EXPECT_EQ(GameSettings::getGarageSceneName(), "Shed") << "not read again within a run";
        GameSettings::Instance().SetGarageSceneName("Tent");
        EXPECT_EQ(GameSettings::getGarageSceneName(), "Tent");
    }
    tl::World next;
    // Barn rather than Tent also shows that a setter changes the value in memory and does not
    // write it back to the asset.
    EXPECT_EQ(GameSettings::getGarageSceneName(), "Barn") << "a new run starts from the asset";
}

// A name that cannot be resolved is not discarded: the getter returns null, warns the first time
// and looks again on later calls. That lets an asset name a clip that is registered after the
// settings have loaded.
TEST(ShellGameSettings, AnUnknownSoundNameIsReportedOnceAndPickedUpWhenRegisteredLater) {
    TempResources resources;
    resources.write("Game Settings",
                    R"({"type": "GameSettings", "successfulEventSound": "shell-test-late"})");
    tl::World w(tl::WorldOptions::quiet());
    // Read twice so that the count below can tell one warning per name from one warning per call.
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), nullptr);
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), nullptr);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "shell-test-late"), 1);

    auto late = tl::AudioClip::makeSilent("late", 0.1);
    tl::ClipLibrary::add("shell-test-late", late);
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), late);
    // Once found, the clip is held by the settings, so removing the name from the library no
    // longer affects the getter.
    tl::ClipLibrary::remove("shell-test-late");
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), late) << "kept once found";
}

// A setter called on any object redirects to the Instance. The object it is called on keeps its
// own fields, so reading other.pausedTimeScale after setting it still gives the default 0.01; read
// through the static getters instead.
TEST(ShellGameSettings, SettersActOnTheInstanceWhicheverObjectTheyAreCalledOn) {
    TempResources resources;
    tl::World w;
    GameSettings other;  // an object that is not the Instance
    other.SetMainMenuSceneName("Lobby");
    other.SetPausedTimeScale(0.01f);  // already the value: nothing changes
    other.SetPausedTimeScale(0.1f);
    other.SetUiAnimationDistance(500);
    other.SetIsTestBuild(true);
    EXPECT_EQ(GameSettings::getMainMenuSceneName(), "Lobby");
    EXPECT_FLOAT_EQ(GameSettings::getPausedTimeScale(), 0.1f);
    EXPECT_EQ(GameSettings::getUiAnimationDistance(), 500);
    EXPECT_TRUE(GameSettings::getIsTestBuild());
    EXPECT_EQ(other.mainMenuSceneName, "MainMenu");
    EXPECT_FLOAT_EQ(other.pausedTimeScale, 0.01f);
    EXPECT_FALSE(other.isTestBuild);
}

TEST(ShellGameSettings, TimeSettersRefuseValuesNoClockCanUse) {
    TempResources resources;
    tl::World w(tl::WorldOptions::quiet());
    // NaN fails every ordered comparison and infinity is not negative, so a plain check for values
    // below zero would let both through.
    const float refused[] = {-0.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float value : refused) {
        GameSettings::Instance().SetPausedTimeScale(value);
        GameSettings::Instance().SetResumedTimeScale(value);
        GameSettings::Instance().SetUiAnimationDuration(value);
    }
    EXPECT_FLOAT_EQ(GameSettings::getPausedTimeScale(), 0.01f);
    EXPECT_FLOAT_EQ(GameSettings::getResumedTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(GameSettings::getUIAnimationDuration(), 0.2f);
    // Three values times three setters make nine refusals, each with its own warning, and the
    // earlier values stay in place.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "Game Settings: refusing"),
              9);
    GameSettings::Instance().SetPausedTimeScale(0);  // the runner pauses at 0: allowed
    EXPECT_EQ(GameSettings::getPausedTimeScale(), 0.0f);
}

// Setters skip a value that is already set, so it matters what counts as the same clip. Comparing
// by name or length would wrongly treat the lookalike as no change.
TEST(ShellGameSettings, SoundSettersCompareClipsByIdentity) {
    TempResources resources;
    auto named = tl::AudioClip::makeSilent("named", 0.1);
    tl::ClipLibrary::add("shell-test-named", named);
    resources.write("Game Settings",
                    R"({"type": "GameSettings", "buttonClickSound": "shell-test-named"})");
    tl::World w;
    GameSettings& s = GameSettings::Instance();
    // Same name and length, another object: a change.
    auto lookalike = tl::AudioClip::makeSilent("named", 0.1);
    // No getter has asked for the sound yet, so the setter has to override a sound that so far has
    // only been named by the asset.
    s.SetButtonClickSound(lookalike);
    EXPECT_EQ(GameSettings::getButtonClickSound(), lookalike);
    // Clearing a sound the asset named leaves no sound, not the named one again.
    s.SetButtonClickSound(nullptr);
    EXPECT_EQ(GameSettings::getButtonClickSound(), nullptr);
    s.SetCoinsCountingSound(named);
    EXPECT_EQ(GameSettings::getCoinsCountingSound(), named);
    tl::ClipLibrary::remove("shell-test-named");
}

// The stored number must be exactly 1. Values such as 2 and -1 read as off, so this is not the
// usual test for nonzero. The static getter and the instance method have to agree.
TEST(ShellGameSettings, ShowUiAnimationReadsTrueOnlyForOne) {
    TempResources resources;
    struct Case {
        const char* what;
        bool stored;
        int value;
        bool shown;
    };
    const Case cases[] = {
        {"absent", false, 0, false}, {"0", true, 0, false},   {"1", true, 1, true},
        {"2", true, 2, false},       {"-1", true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl::World w;
        if (c.stored) w.prefs().setInt("SHOW_UI_ANIMATION_ADS_PACKAGE", c.value);
        EXPECT_EQ(GameSettings::getIsShowUiAnimation(), c.shown);
        EXPECT_EQ(GameSettings::Instance().showUIAnimation(), c.shown);
    }
}

// The setter compares against the switch as it reads, not against the stored number. That is why
// an absent key stays absent when switched off, and a stored 2, which already reads as off, is
// left as 2 instead of becoming 0.
TEST(ShellGameSettings, SetIsShowUiAnimationWritesOnlyOnAChange) {
    TempResources resources;
    tl::World w;
    tl::PrefsStore& prefs = w.prefs();
    GameSettings other;
    other.SetIsShowUiAnimation(false);
    EXPECT_FALSE(prefs.hasKey("SHOW_UI_ANIMATION_ADS_PACKAGE")) << "already off: no write";
    other.SetIsShowUiAnimation(true);
    // The fallback of -9 is a value the setter never writes, so a missing key cannot be mistaken
    // for a stored 0 or 1.
    EXPECT_EQ(prefs.getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -9), 1);
    other.SetIsShowUiAnimation(false);
    EXPECT_EQ(prefs.getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -9), 0);

    prefs.setInt("SHOW_UI_ANIMATION_ADS_PACKAGE", 2);  // reads as off
    other.SetIsShowUiAnimation(false);
    EXPECT_EQ(prefs.getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -9), 2);
}

// Each block has its own resources and world, so the settings are loaded afresh three times within
// one test.
TEST(ShellAdsSettings, DefaultsUntilAnAssetGivesTheAppId) {
    {
        TempResources resources;
        tl::World w;
        EXPECT_EQ(AdsSettings::getVideoAdsAppId(), "VIDEO_ADS_APP_ID");
        EXPECT_EQ(AdsSettings::getAdPackageVersion(), "Version 1.09 beta 1");
    }
    {
        TempResources resources;
        resources.write("Ads Settings", R"({"type": "AdsSettings", "videoAdsAppId": "abc-123"})");
        tl::World w;
        EXPECT_EQ(AdsSettings::getVideoAdsAppId(), "abc-123");
        EXPECT_EQ(AdsSettings::getAdPackageVersion(), "Version 1.09 beta 1");
        AdsSettings other;
        // As with the game settings, the setter changes the Instance and leaves the object it was
        // called on at its default.
        other.SetVideoAdsAppId("xyz");
        EXPECT_EQ(AdsSettings::getVideoAdsAppId(), "xyz");
        EXPECT_EQ(other.videoAdsAppId, "VIDEO_ADS_APP_ID");
        EXPECT_EQ(&AdsSettings::Instance(), &AdsSettings::Instance());
    }
    {
        TempResources resources;
        // The field itself would be valid, but the asset declares another type, so its value is
        // not used.
        resources.write("Ads Settings", R"({"type": "GameSettings", "videoAdsAppId": "abc"})");
        tl::World w(tl::WorldOptions::quiet());
        EXPECT_EQ(AdsSettings::getVideoAdsAppId(), "VIDEO_ADS_APP_ID") << "another kind";
    }
}

TEST(ShellSettingsResources, TheShippedAssetsNameTheGamesOwnSounds) {
    tl::Assets::setResourceDir("");
    // Drops assets cached by earlier tests from their temporary directories, which would otherwise
    // be returned in place of the shipped ones.
    tl::Assets::clearCache();
    const scenes::SoundBank& bank = scenes::SoundBank::get();
    tl::World w;
    EXPECT_EQ(GameSettings::getMainMenuSceneName(), "MainMenu");
    EXPECT_EQ(GameSettings::getStartupLoadingSceneName(), "StartupLoading");
    EXPECT_FLOAT_EQ(GameSettings::getPausedTimeScale(), 0.01f);
    EXPECT_FALSE(GameSettings::getIsTestBuild());
    // Clips are compared as objects, so the settings and the sound bank must share the same loaded
    // clip; a second copy of the same sound would fail.
    EXPECT_EQ(GameSettings::getButtonClickSound(), bank.button);
    EXPECT_EQ(GameSettings::getCoinsCountingSound(), bank.tick);
    EXPECT_EQ(GameSettings::getSuccessfulEventSound(), bank.success);
    EXPECT_EQ(GameSettings::getUnSuccessfulEventSound(), bank.failure);
    // Two null pointers would pass the equality checks above. These assertions rule that out for
    // both event sounds and guard the length calls that follow.
    ASSERT_NE(bank.success, nullptr);
    ASSERT_NE(bank.failure, nullptr);
    EXPECT_GT(bank.success->length(), 0.1);
    EXPECT_GT(bank.failure->length(), 0.1);
    EXPECT_EQ(AdsSettings::getVideoAdsAppId(), "trunkline-local");
    // An unresolved sound name or a bad field would leave a warning or error, so finding nothing
    // above Debug shows that the shipped assets loaded without complaint.
    for (const tl::LogLine& line : w.log().recent())
        EXPECT_EQ(line.level, tl::LogLevel::Debug) << line.message;
    // Leaves no shipped assets in the cache for tests that expect their own.
    tl::Assets::clearCache();
}

// The asset has to be in place before the first member is called, since the scene names read then
// are the ones kept. Only the gameplay scene differs from its default, which shows that the names
// come from the settings and are not fixed strings.
TEST(ShellPrefsConstants, HoldTheKeysAndTheSceneNamesOfTheFirstUse) {
    TempResources resources;
    resources.write("Game Settings", R"({"type": "GameSettings", "gamePlaySceneName": "Track"})");
    tl::World w;
    // These members are functions returning a string, so the table stores them as callables and
    // the loop below calls them. The two checked after it are plain character arrays or pointers,
    // which need STREQ to compare contents instead of addresses.
    const std::vector<std::pair<std::function<const std::string&()>, const char*>> members = {
        {PrefsConstants::MAIN_MENU_SCENE_NAME, "MainMenu"},
        {PrefsConstants::LOADING_SCENE_NAME, "Loading"},
        {PrefsConstants::GAMEPLAY_SCENE_NAME, "Track"},
        {PrefsConstants::GAME_COMPLETE_SCENE_NAME, "GameComplete"},
        {PrefsConstants::LEVEL_SELECTION_SCENE_NAME, "LevelSelection"},
        {PrefsConstants::GARAGE_SCENE_NAME, "Garage"},
        {PrefsConstants::START_UP_LOADING_SCENE_NAME, "StartupLoading"},
        {PrefsConstants::UNLOCKED_LEVELS_COUNT, "UnlockedLevelsCount"},
        {PrefsConstants::SELECTED_LEVEL, "SelectedLevel"},
        {PrefsConstants::TOTAL_LEVELS, "TotalLevels"},
        {PrefsConstants::FREE_MODE, "FreeMode"},
        {PrefsConstants::AFTER_LOADING_SCENE_NAME, "SceneToLoad"},
        {PrefsConstants::SELECTED_VEHICLE, "SelectedVehicle"},
        {PrefsConstants::TOTAL_GEMS, "TotalGems"},
        {PrefsConstants::UNLOCKED_VEHICLE, "UnlockedVehicle"},
        {PrefsConstants::RATE_US_DIALOG_COUNT, "RateUsDialogCount"},
    };
    for (const auto& [member, value] : members) EXPECT_EQ(member(), value);
    EXPECT_STREQ(PrefsConstants::SOUND_TOGGLE, "SoundToggle");
    EXPECT_STREQ(PrefsConstants::WELCOME_BONUS_CLAIMED, "WelcomeBonusClaimed");

    // The settings now say Other while the constant still says Track. Code that must follow a
    // later change has to ask GameSettings directly.
    GameSettings::Instance().SetGamePlaySceneName("Other");
    EXPECT_EQ(PrefsConstants::GAMEPLAY_SCENE_NAME(), "Track") << "a snapshot of the first use";
}
