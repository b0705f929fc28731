// The local ad provider's face: shown while an ad plays, the countdown on the real clock,
// the Skip button after two seconds and what a tap on it does, the test-mode label, input
// kept from the UI underneath, and a screen that goes away in the middle of an ad.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/local_ad_provider.h"
#include "platform/adsdk/local_ad_screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

// Plays local ads in a quiet world and watches both what the screen shows and which result comes
// back. The fixture installs the screen with ads of 5 s, show() starts one and gathers its result,
// and each frame moves the real clock by 1/60 s, so 300 frames play an ad to its end. The Skip
// button is looked up by its label among the GUI's buttons, while the rest of the screen is
// reached through the overlay. The pointer found leads into the GUI's list, so tests read it
// before they run another frame.
const Gui::ButtonItem* skipButton(World& w) {
    for (const Gui::ButtonItem& b : w.ui().gui().buttons())
        if (b.label == LocalAdScreen::kSkipLabel) return &b;
    return nullptr;
}

class LocalAdScreenTest : public ::testing::Test {
  protected:
    // The provider is initialised first, since it fails ads shown before that. The length given to
    // install becomes the provider's delay.
    LocalAdScreenTest() {
        provider.initialize("local-app", false);
        screen = LocalAdScreen::install(w, 5.0);
    }
    void show() {
        provider.show("rewardedVideo", [this](AdResult r) { results.push_back(r); });
    }
    std::string countdown() const { return screen->countdownLabel()->text(); }
    bool overlayShown() const { return screen->overlay()->activeInHierarchy(); }

    World w{WorldOptions::quiet()};
    // Bound to the world's own ads, so it must be declared after w. If they were another kind, the
    // cast would throw and the test would fail at once.
    LocalAdProvider& provider = dynamic_cast<LocalAdProvider&>(w.ads());
    LocalAdScreen* screen = nullptr;
    std::vector<AdResult> results;
};

}  // namespace

TEST_F(LocalAdScreenTest, InstallingGivesAdsTheScreensLengthAndAScreenThatSurvivesLoads) {
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(provider.delay(), 5.0);
    w.scenes().add("Next", [](World& world) { world.create("thing"); });
    // A load clears the scene's objects; the screen has to outlive it and still hear of the next
    // ad, which show() proves below.
    w.loadSceneNow("Next");
    EXPECT_NE(w.findByNameIncludingInactive(LocalAdScreen::kObjectName), nullptr);
    w.frame();
    show();
    EXPECT_TRUE(screen->showing());
}

TEST_F(LocalAdScreenTest, HiddenUntilAnAdShowsAndAgainWhenItEnds) {
    w.runFrames(3);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(w.ui().canvasesInDrawOrder().empty());
    show();
    // No frame has run since show(): the provider tells the screen from inside the call.
    EXPECT_TRUE(overlayShown());
    ASSERT_EQ(w.ui().canvasesInDrawOrder().size(), 1u);
    EXPECT_EQ(w.ui().canvasesInDrawOrder()[0]->sortOrder(), LocalAdScreen::kSortOrder);

    w.runFrames(299);  // 4.98 s
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(results.empty());
    w.frame();  // 5 s: the ad ends by itself
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(screen->showing());
    // The GUI's buttons are gathered anew as frames run, so the check for Skip waits for a frame
    // without the ad.
    w.frame();
    EXPECT_EQ(skipButton(w), nullptr);
}

// The label rounds the time left up to whole seconds: 4.98 s after one frame still reads 5,
// exactly 4 s reads 4, and 1.5 s after 210 frames reads 2.
TEST_F(LocalAdScreenTest, CountsTheSecondsDownOnTheRealClockWhileThePictureMoves) {
    w.clock().setTimeScale(0);  // a paused game does not hold the ad up
    show();
    EXPECT_EQ(countdown(), "Video ends in 5 s");
    w.frame();
    const Vec2 early = screen->movingPart()->anchoredPosition();
    EXPECT_EQ(countdown(), "Video ends in 5 s");
    w.runFrames(59);  // 1 s
    EXPECT_EQ(countdown(), "Video ends in 4 s");
    EXPECT_NE(screen->movingPart()->anchoredPosition(), early);
    w.runFrames(150);  // 3.5 s
    EXPECT_EQ(countdown(), "Video ends in 2 s");
    EXPECT_NEAR(screen->secondsLeft(), 1.5, 1e-4);
}

TEST_F(LocalAdScreenTest, SkipAppearsAfterTwoRealSecondsAndATapOnItSkipsTheAd) {
    show();
    // 119 frames are 1.98 s, one frame short of the two seconds.
    w.runFrames(119);
    EXPECT_EQ(skipButton(w), nullptr);
    EXPECT_FALSE(screen->skipOffered());
    w.frame();  // 2 s
    const Gui::ButtonItem* skip = skipButton(w);
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(screen->skipOffered());

    // The tap is only queued here. Frames have to carry it to the button, and the result then
    // comes from the provider's update, not from the tap itself.
    w.input().queueTap(skip->rect.center());
    w.runFrames(2);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(provider.isShowing());
    w.frame();
    EXPECT_EQ(skipButton(w), nullptr);
}

TEST_F(LocalAdScreenTest, AnAdWaitingForASkipShowsNoCountdownButStillOffersSkip) {
    // With no end there is nothing to count down, so the label changes to words.
    provider.setDelay(std::numeric_limits<double>::infinity());
    show();
    EXPECT_EQ(countdown(), "Playing until skipped");
    // 10 s, twice the length the fixture set, so an ad that still used the old delay would have
    // ended.
    w.runFrames(600);
    EXPECT_TRUE(results.empty());
    const Gui::ButtonItem* skip = skipButton(w);
    ASSERT_NE(skip, nullptr);
    w.input().queueTap(skip->rect.center());
    w.runFrames(2);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
}

TEST_F(LocalAdScreenTest, TheTestModeLabelShowsOnlyInTestMode) {
    // The last round turns the label on again after an ad without it, so a mode remembered from an
    // earlier ad would show.
    for (bool testMode : {true, false, true}) {
        provider.initialize("local-app", testMode);
        show();
        ASSERT_NE(screen->testModeLabel(), nullptr);
        // The text stays the same in both modes; only the label's visibility changes.
        EXPECT_EQ(screen->testModeLabel()->text(), "TEST MODE");
        EXPECT_EQ(screen->testModeLabel()->object().activeInHierarchy(), testMode);
        provider.finishNow();
        // finishNow only marks the end; the overlay, and the label with it, goes when the frame
        // updates the provider.
        w.frame();
        EXPECT_FALSE(screen->testModeLabel()->object().activeInHierarchy());
    }
}

TEST_F(LocalAdScreenTest, TapsDoNotReachTheUiUnderTheAd) {
    Object& canvas = w.create("Game UI");
    canvas.add<Canvas>(10);
    Object& buttonObject = w.create("Play", &canvas);
    UiRect& rect = buttonObject.add<UiRect>();
    // Anchors at opposite corners and no extra size stretch the button over the whole canvas, so
    // the tap below would hit it if the ad let it through.
    rect.setAnchors({0, 0}, {1, 1});
    rect.setSizeDelta({0, 0});
    buttonObject.add<Image>();
    int clicks = 0;
    buttonObject.add<Button>().onClick().addListener([&] { ++clicks; });
    w.frame();

    show();
    w.input().queueTap({960, 540});
    // Far less than two seconds into the ad, so no Skip button can take the tap instead.
    w.runFrames(2);
    EXPECT_EQ(clicks, 0);

    provider.finishNow();
    w.frame();
    // The same tap again, now with the ad gone: its click proves that the first one was held back
    // and did not simply miss.
    w.input().queueTap({960, 540});
    w.runFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(LocalAdScreenTest, AScreenDestroyedDuringAnAdLeavesTheAdToEndOnItsOwn) {
    show();
    w.runFrames(10);
    w.destroy(screen->object());
    w.frame();
    // With the 11 frames before, this passes the 300 the ad needs.
    w.runFrames(300);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    // The next ad plays without a face and without touching the gone one.
    show();
    // The 5 s delay stays with the provider although the screen that set it is gone.
    w.runFrames(301);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(skipButton(w), nullptr);
}

TEST_F(LocalAdScreenTest, AScreenEnabledDuringAnAdShowsItAtOnce) {
    screen->setEnabled(false);
    show();
    EXPECT_FALSE(overlayShown());
    w.frame();
    // The screen missed the start of the ad while disabled, so on being enabled it has to ask the
    // provider for a running one, without waiting for a frame.
    screen->setEnabled(true);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(screen->showing());
}

namespace {

// An ad network that is not the local provider.
struct OtherAds : AdSdk {
    void initialize(const std::string&, bool) override {}
    bool isInitialized() const override { return true; }
    bool isReady(const std::string&) const override { return true; }
    // Answers from inside show, unlike the local provider, which holds results back until
    // update().
    void show(const std::string&, ResultCallback onResult) override { onResult(AdResult::Failed); }
    bool isShowing() const override { return false; }
    void update() override {}
};

}  // namespace

TEST(LocalAdScreenOtherAds, InstallRefusesWithAWarningAndAScreenStaysIdle) {
    World w{WorldOptions::quiet()};
    w.setAds(std::make_unique<OtherAds>());
    EXPECT_EQ(LocalAdScreen::install(w), nullptr);
    // Added directly, past the check in install, so the screen itself has to cope with ads it
    // cannot follow.
    LocalAdScreen& screen = w.create("screen").add<LocalAdScreen>();
    w.runFrames(5);
    EXPECT_FALSE(screen.showing());
    int warnings = 0;
    for (const LogLine& line : w.log().recent()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2);  // the refused install, and the idle screen once
}
