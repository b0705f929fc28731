// The loading scenes: where they go on to, how long the timed paths wait with only the
// caption up, the bar and percentage following a background load, and stored names that
// lead nowhere.
#include "shell/loading_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::LoadingManager;

namespace {

// The preference through which other scenes tell the loading scene where to go on to.
constexpr const char* kSceneToLoad = "SceneToLoad";

// Both loading scenes hold the same screen: a caption, and a loading screen with the bar and
// the percentage. Level selection loads in four build steps; the other targets in one.
class LoadingScenes : public ::testing::Test {
  protected:
    // Both loading scenes use the same builder, so any difference in how they behave comes from
    // the scene's name or the stored target, not from their objects.
    LoadingScenes() {
        for (const char* name : {"StartupLoading", "Loading"})
            w.scenes().add(name, [](tl::World& world) { buildLoadingScreen(world); });
        for (const char* name : {"MainMenu", "GamePlay"})
            w.scenes().add(name, [](tl::World& world) { world.create("Target"); });
        w.scenes().addInSteps("LevelSelection", [](tl::SceneSteps& steps) {
            // Each step captures its own copy of i, so the names Step 0 to Step 3 come out right
            // however late the steps run.
            for (int i = 0; i < 4; ++i)
                steps.add([i](tl::World& world) { world.create("Step " + std::to_string(i)); });
        });
    }

    static void buildLoadingScreen(tl::World& world) {
        tl::Object& canvas = world.create("Canvas");
        canvas.add<tl::Canvas>();
        // A sibling of the loading screen, not a child, so the caption can be up while the screen
        // stays hidden.
        tl::Object& caption = world.create("Caption", &canvas);
        caption.setActive(false);
        tl::Object& screen = world.create("Loading Screen", &canvas);
        // Caption and screen both start hidden, so whatever the tests see showing was switched on
        // by the manager.
        screen.setActive(false);
        auto& manager = world.create("Loading Manager").add<LoadingManager>();
        manager.loadingScreen = tl::Ref<tl::Object>(screen);
        // The bar and the percentage are children of the loading screen and can be seen only while
        // it is shown.
        manager.slider = tl::Ref<tl::Slider>(world.create("Bar", &screen).add<tl::Slider>());
        manager.loadingPercentage =
            tl::Ref<tl::Text>(world.create("Percentage", &screen).add<tl::Text>("0%"));
        manager.loadingText = tl::Ref<tl::Object>(caption);
    }

    // Looks the manager up again on each call, because every opening of a loading scene builds a
    // new one. The result is dereferenced unchecked, so call this only while a loading scene is
    // open.
    LoadingManager& manager() { return *w.findFirst<LoadingManager>(true); }
    // Relies on the lookup by name passing over inactive objects: the hidden loading screen exists
    // from the start, yet the tests expect false for it.
    bool shown(const char* name) { return w.findByName(name) != nullptr; }

    // Frames until the loading scene is replaced; the game time it happened at, if it did.
    std::optional<double> runUntilLoaded(double limitSeconds) {
        // The end of loading is recognised by a change of name, so a scene that opened again under
        // its own name would count as still loading.
        const std::string loading = w.activeSceneName();
        // The limit is a reading of the game clock, not a length of time. A caller whose clock has
        // already advanced must add the current time to it.
        while (w.clock().gameTime() < limitSeconds) {
            w.frame();
            if (w.activeSceneName() != loading) return w.clock().gameTime();
        }
        return std::nullopt;
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
};

struct TimedCase {
    const char* name;
    const char* loadingScene;
    // Nullopt leaves the key absent, which is a different case from storing an empty name.
    std::optional<std::string> stored;  // "SceneToLoad" before the scene opens
    const char* target;
    double wait;  // seconds of game time
    float timeScale;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failure messages, so it has to stay in the same namespace as TimedCase.
void PrintTo(const TimedCase& c, std::ostream* os) {
    *os << "from " << c.loadingScene << " with '" << c.stored.value_or("(nothing)")
        << "' stored: " << c.target << " after " << c.wait << " s at time scale " << c.timeScale;
}

class TimedPath : public LoadingScenes, public ::testing::WithParamInterface<TimedCase> {};

}  // namespace

TEST_P(TimedPath, ShowsOnlyTheCaptionThenLoadsAfterTheWait) {
    const TimedCase& c = GetParam();
    if (c.stored) w.prefs().setString(kSceneToLoad, *c.stored);
    // Set before the scene opens, so the whole wait runs at this scale.
    w.clock().setTimeScale(c.timeScale);
    ASSERT_TRUE(w.loadSceneNow(c.loadingScene));
    w.frame();

    EXPECT_TRUE(shown("Caption"));
    EXPECT_FALSE(shown("Loading Screen"));
    // Reads the objects' own flags. They would be invisible under the hidden screen anyway, but
    // the timed path must also switch the bar and the percentage off themselves.
    EXPECT_FALSE(manager().slider->object().activeSelf());
    EXPECT_FALSE(manager().loadingPercentage->object().activeSelf());
    // Both sides fall back to the same text, so a key that was absent and stayed absent compares
    // equal.
    EXPECT_EQ(w.prefs().getString(kSceneToLoad, "(absent)"), c.stored.value_or("(absent)"))
        << "only the start-up scene writes the key";

    // The extra second lets a late load finish and be reported with its time, while a load that
    // never ends still stops the loop.
    const std::optional<double> at = runUntilLoaded(c.wait + 1);
    ASSERT_TRUE(at.has_value()) << "still loading after " << c.wait + 1 << " s";
    // The tolerance is about 0.033 s, two frames at sixty a second, because a change of scene is
    // noticed only at the end of a frame.
    EXPECT_NEAR(*at, c.wait, 2.0 / 60);
    EXPECT_EQ(w.activeSceneName(), c.target);
    // At half speed, 4 s of game time take 4 / 0.5 = 8 s of real time. A wait measured in real
    // time would end after 4 s and fail here.
    EXPECT_NEAR(w.clock().realTime(), c.wait / c.timeScale, 2.0 / 60) << "waits in game time";
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LoadingManager, TimedPath,
    ::testing::Values(
        TimedCase{"MainMenuAfterTwoSeconds", "Loading", "MainMenu", "MainMenu", 2, 1},
        TimedCase{"GamePlayAfterFourSeconds", "Loading", "GamePlay", "GamePlay", 4, 1},
        TimedCase{"NothingStoredMeansTheMainMenu", "Loading", std::nullopt, "MainMenu", 2, 1},
        TimedCase{"HalfSpeedTakesTwiceTheRealTime", "Loading", "GamePlay", "GamePlay", 4, 0.5f}),
    [](const ::testing::TestParamInfo<TimedCase>& info) { return std::string(info.param.name); });

TEST_F(LoadingScenes, TheStartUpSceneAlwaysGoesToTheMainMenu) {
    // Left over from a run that was closed while loading level selection.
    w.prefs().setString(kSceneToLoad, "LevelSelection");
    ASSERT_TRUE(w.loadSceneNow("StartupLoading"));
    w.frame();
    // The leftover target has been overwritten within the first frame. If it were followed, this
    // start would take the background path to level selection.
    EXPECT_EQ(w.prefs().getString(kSceneToLoad, ""), "MainMenu");
    EXPECT_FALSE(shown("Loading Screen"));
    const std::optional<double> at = runUntilLoaded(3);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(*at, 2, 2.0 / 60);
    EXPECT_EQ(w.activeSceneName(), "MainMenu");
}

TEST_F(LoadingScenes, ABackgroundLoadShowsTheBarAndPercentageFollowingItsProgress) {
    w.prefs().setString(kSceneToLoad, "LevelSelection");
    ASSERT_TRUE(w.loadSceneNow("Loading"));
    std::vector<float> values;
    // The frame limit turns a load that gets stuck into a failed scene check instead of an endless
    // loop.
    for (int frame = 0; frame < 600 && w.activeSceneName() == "Loading"; ++frame) {
        w.frame();
        // The frame may have just replaced the loading scene, and its manager with it, so the
        // checks below must not run any more.
        if (w.activeSceneName() != "Loading") break;
        ASSERT_TRUE(shown("Loading Screen"));
        ASSERT_TRUE(shown("Bar"));
        ASSERT_TRUE(shown("Percentage"));
        const float p = manager().slider->value();
        values.push_back(p);
        // The percentage is cut down, not rounded: a bar at 0.256 reads 25%, not 26%.
        EXPECT_EQ(manager().loadingPercentage->text(),
                  std::to_string(int(std::floor(p * 100))) + "%");
    }
    EXPECT_EQ(w.activeSceneName(), "LevelSelection");
    EXPECT_TRUE(shown("Step 3")) << "every build step ran";
    // Two samples are the least that can show movement, and the assertion also guards the calls to
    // front and back below, which need a list that isn't empty.
    ASSERT_GE(values.size(), 2u);
    // The bar may stand still between frames but must never go back.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
    EXPECT_GT(values.back(), values.front()) << "the bar moved";
    EXPECT_GE(values.front(), 0.0f);
    // As the values never fall, checking the last one shows that the bar was not full in any frame
    // where the loading scene was still up.
    EXPECT_LT(values.back(), 1.0f);
}

TEST_F(LoadingScenes, AStoredNameThatLeadsNowhereGoesToTheMainMenuWithOneErrorLine) {
    // No such scene, and the loading scenes themselves, which would only load again.
    for (const char* bad : {"Nowhere", "", "Loading", "StartupLoading"}) {
        SCOPED_TRACE(std::string("stored: '") + bad + "'");
        // Each pass expects exactly one error line, so the lines of the previous pass have to go
        // first.
        w.log().clearRecent();
        w.prefs().setString(kSceneToLoad, bad);
        ASSERT_TRUE(w.loadSceneNow("Loading"));
        w.frame();
        EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, ""), 1);
        EXPECT_EQ(
            shelltest::countLinesContaining(w, tl::LogLevel::Error, "'" + std::string(bad) + "'"),
            1);
        EXPECT_FALSE(shown("Loading Screen"));
        // The bad name is replaced in the store as well, so it can't mislead the next load.
        EXPECT_EQ(w.prefs().getString(kSceneToLoad, ""), "MainMenu");
        // The game clock runs on from one pass to the next, so the limit is counted from now; a
        // fixed 3 would soon lie in the past.
        const std::optional<double> at = runUntilLoaded(w.clock().gameTime() + 3);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(w.activeSceneName(), "MainMenu");
        // Counted again after the load, so that neither the wait nor the change of scene repeats
        // the message.
        EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, ""), 1);
    }
}

TEST_F(LoadingScenes, ADamagedNameIsQuotedShortAndWithoutControlCharacters) {
    // Joins a line break, an escape character and 500 filler letters, one for each way a stored
    // name could spoil a log line.
    w.prefs().setString(kSceneToLoad, "Main\nMenu\x1b[2J" + std::string(500, 'x'));
    ASSERT_TRUE(w.loadSceneNow("Loading"));
    w.frame();
    // Each control character turns into one question mark while printable ones stay, so the
    // harmless rest of the escape sequence, [2J, is still there.
    ASSERT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "'Main?Menu?[2Jxxx"), 1);
    std::string line;
    for (const tl::LogLine& l : w.log().recent())
        if (l.level == tl::LogLevel::Error) line = l.message;
    // The name alone is over 500 characters long, so a whole line below 150 proves that the quoted
    // part was cut.
    EXPECT_LT(line.size(), 150u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    ASSERT_TRUE(runUntilLoaded(3).has_value());
    EXPECT_EQ(w.activeSceneName(), "MainMenu");
}
