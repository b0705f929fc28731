// Rewarded videos: the SDK set-up, the request protocol on the completion event, what each
// result pays and logs, later requests replacing earlier ones, the handler instance across
// scene loads, and listeners that outlive the scene that made them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_handler.h"
#include "ads/rewarded_video_handler.h"
#include "ads/video_ads_custom.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/ads_settings.h"
#include "shell/coin_manager.h"
#include "shell/game_settings.h"

using AdsPackage::AdsHandler;
using AdsPackage::RewardedVideoHandler;
using AdsPackage::VideoAdsCustom;

namespace {

// The debug lines the ad code writes, in order (the provider's own lines left out).
const std::vector<std::string> kAdLines = {"Ad not ready yet", "Show Rewarded video ad",
                                           "ad failed", "ad skipped", "Ad Finished"};

// The inner comparison is on the whole message, so a line that only contains one of the known
// texts is left out. Matches are pushed in log order, repeats included, which lets a test compare
// the result with an exact sequence. The whole recent log is read, so a test that compares
// sequences clears it before its request.
std::vector<std::string> adLines(tl::World& w) {
    std::vector<std::string> out;
    for (const tl::LogLine& line : w.log().recent())
        for (const std::string& known : kAdLines)
            if (line.message == known) out.push_back(line.message);
    return out;
}

// Counts the lines of exactly this level that contain the text anywhere. A test can therefore look
// for a fragment such as "-20" without knowing the rest of the warning, and the same text at
// another level does not count.
int linesWith(tl::World& w, tl::LogLevel level, const std::string& text) {
    int n = 0;
    for (const tl::LogLine& line : w.log().recent())
        n += line.level == level && line.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Every test starts with 100 coins in the store, a live handler, a requester and a wallet, and an
// SDK already initialised by one frame. Tests that need the moment before that frame, or a world
// without a handler, use plain TEST and build their own world.
class AdsRewardedVideo : public ::testing::Test {
  protected:
    AdsRewardedVideo() {
        // The app id has to be in the settings before the frame below, because the video component
        // hands it to the SDK on its first frame.
        AdsPackage::AdsSettings::Instance().SetVideoAdsAppId("ads-test-app");
        w.prefs().setInt("TotalGems", 100);
        tl::Object& ads = w.create("Ads");
        handler = &ads.add<AdsHandler>();
        ads.add<VideoAdsCustom>();
        requester = &ads.add<RewardedVideoHandler>();
        wallet = &w.create("Wallet").add<AdsPackage::CoinManager>();
        w.frame();  // first frame: the SDK is initialised
    }
    // Reads the store and not the wallet, so the balance can still be checked after a scene load
    // has destroyed the wallet. A missing key gives -1, which cannot be mistaken for an empty
    // purse.
    int coins() { return w.prefs().getInt("TotalGems", -1); }
    // Long enough for the local provider's one-second ad to end and report.
    void watch() { w.runFrames(70); }

    tl::World w{tl::WorldOptions::quiet()};
    // Bound from the world, so it must be declared after w: members are initialised in declaration
    // order. The cast to a reference throws if the world runs on another provider, which stops the
    // test at once.
    tl::LocalAdProvider& provider = dynamic_cast<tl::LocalAdProvider&>(w.ads());
    AdsHandler* handler = nullptr;
    RewardedVideoHandler* requester = nullptr;
    AdsPackage::CoinManager* wallet = nullptr;
};

}  // namespace

TEST_F(AdsRewardedVideo, AFinishedVideoPaysTheCoinsOnceAndLogsShowThenFinished) {
    ASSERT_TRUE(provider.isInitialized());
    EXPECT_EQ(provider.appId(), "ads-test-app");
    // Drops what the set-up logged, so the exact sequence below holds this request's lines only.
    w.log().clearRecent();
    requester->AddCoinsOnVideoReward(50);
    EXPECT_TRUE(provider.isShowing());
    EXPECT_EQ(coins(), 100);  // nothing before the video has been watched
    watch();
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(adLines(w), (std::vector<std::string>{"Show Rewarded video ad", "Ad Finished"}));
    // The listener stays registered until the next request, and is not run again by itself.
    ASSERT_NE(AdsHandler::rewardedVideoCompletionEvent(), nullptr);
    EXPECT_EQ(AdsHandler::rewardedVideoCompletionEvent()->size(), 1u);
    // Another full ad length passes with the listener still registered. The balance stays at 150,
    // where a second run of the listener would make it 200.
    watch();
    EXPECT_EQ(coins(), 150);
}

// All three outcomes run in one world, one after the other, so a listener left by one case is
// still there when the next request comes. The size stays at 1 through the loop only because each
// request clears before it adds; without that it would reach 3.
TEST_F(AdsRewardedVideo, AVideoThatIsNotWatchedToTheEndPaysNothing) {
    struct Case {
        tl::LocalAdOutcome outcome;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {tl::LocalAdOutcome::Skipped, {"Show Rewarded video ad", "ad skipped"}},
        {tl::LocalAdOutcome::Failed, {"Show Rewarded video ad", "ad failed"}},
        {tl::LocalAdOutcome::Unready, {"Ad not ready yet"}},
    };
    for (const Case& c : cases) {
        // Set before the request, since an unready ad is turned away at the request itself: that
        // case expects no "Show Rewarded video ad" line.
        provider.setOutcome(c.outcome);
        w.log().clearRecent();
        requester->AddCoinsOnVideoReward(50);
        watch();
        EXPECT_EQ(coins(), 100) << tl::localAdOutcomeName(c.outcome);
        EXPECT_EQ(adLines(w), c.lines) << tl::localAdOutcomeName(c.outcome);
        // The request's listener stays for the next one to clear.
        EXPECT_EQ(AdsHandler::rewardedVideoCompletionEvent()->size(), 1u);
    }
    EXPECT_FALSE(provider.isShowing());
}

TEST_F(AdsRewardedVideo, SkippingTheShowingAdPaysNothing) {
    requester->AddCoinsOnVideoReward(50);
    // Ten frames are about a sixth of a second, so the one-second ad is still running and skip()
    // has something to end. The assertion on its return value proves that.
    w.runFrames(10);
    ASSERT_TRUE(provider.skip());
    watch();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Debug, "ad skipped"), 1);
}

TEST_F(AdsRewardedVideo, ALaterRequestReplacesTheListenersOfAnEarlierOne) {
    // Another requester following the same protocol, as the revive does.
    int otherPaid = 0;
    // The order is the protocol: create the event if there is none, clear it, add the listener,
    // then show. Leaving out the clear would pay the earlier requester as well. The reference is
    // to the shared pointer itself, so the event made here is the one the handler's side sees.
    const auto otherRequest = [&] {
        auto& event = AdsHandler::rewardedVideoCompletionEvent();
        if (!event) event = std::make_unique<tl::Event<>>();
        event->clear();
        event->add([&] { ++otherPaid; });
        AdsHandler::Instance()->showRewardedVideoAd();
    };

    // One after the other: the coins request's video is never watched; the second one is.
    requester->AddCoinsOnVideoReward(50);
    provider.skip();
    // The skipped video is given a frame to settle before the next request, because a show asked
    // for while another ad is running is refused, as the next part of this test relies on.
    w.frame();
    otherRequest();
    watch();
    EXPECT_EQ(otherPaid, 1);
    EXPECT_EQ(coins(), 100);

    // Both before the first video ends: the second show is refused (fails), the first video
    // finishes and pays only the second request's listener.
    requester->AddCoinsOnVideoReward(50);
    otherRequest();
    watch();
    EXPECT_EQ(otherPaid, 2);
    EXPECT_EQ(coins(), 100);

    // And the other way round: the coins are paid, the other listener is gone.
    otherRequest();
    // Only the 25 of this request is added, 100 to 125, and otherPaid stays at 2, although the
    // video that finishes was started by the other request.
    requester->AddCoinsOnVideoReward(25);
    watch();
    EXPECT_EQ(otherPaid, 2);
    EXPECT_EQ(coins(), 125);
}

// The coins listener is still registered after the skip. If the paint request did not clear it,
// the paint video would finish and pay 50 coins for a request that earned nothing.
TEST_F(AdsRewardedVideo, APaintVideoClearsEarlierListenersAndPaysNothing) {
    requester->AddCoinsOnVideoReward(50);
    provider.skip();
    w.frame();
    w.log().clearRecent();
    requester->purchasePaintOnVideoReward(3);
    watch();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(adLines(w), (std::vector<std::string>{"Show Rewarded video ad", "Ad Finished"}));
    // Empty, not of size 1: the paint request clears the event but adds no listener of its own, so
    // the finished video has nothing to run.
    EXPECT_TRUE(AdsHandler::rewardedVideoCompletionEvent()->empty());
}

TEST_F(AdsRewardedVideo, RemovingListenersCreatesTheEventOnFirstUse) {
    // Creating the components and running a frame does not make the event. Code that reads it must
    // allow for null until the first request or removal.
    EXPECT_EQ(AdsHandler::rewardedVideoCompletionEvent(), nullptr);
    requester->removePreviousListeners();
    ASSERT_NE(AdsHandler::rewardedVideoCompletionEvent(), nullptr);
    // The raw pointer is kept to compare identity. The second removal must empty the existing
    // event and not put a new one in its place.
    tl::Event<>* event = AdsHandler::rewardedVideoCompletionEvent().get();
    event->add([] {});
    requester->removePreviousListeners();
    EXPECT_EQ(AdsHandler::rewardedVideoCompletionEvent().get(), event);  // the same event
    EXPECT_TRUE(event->empty());
}

// The listener is run after the objects it was made for are gone. It has to look up the coin
// manager when it runs; finding none, it logs an error and pays nothing, while the provider still
// reports the video as finished.
TEST_F(AdsRewardedVideo, TheCoinsListenerOutlivesItsSceneWithoutTouchingIt) {
    w.scenes().add("Elsewhere", [](tl::World& world) { world.create("nothing here"); });
    requester->AddCoinsOnVideoReward(50);
    w.loadSceneNow("Elsewhere");  // the wallet and the requester are gone
    watch();
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, "Coin Manager Missing!!!"), 1);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Debug, "Ad Finished"), 1);
}

// The refusal comes before the show, so there is no ad line at all, and the warning carries the
// refused amount.
TEST_F(AdsRewardedVideo, ANegativeRewardIsRefusedBeforeAnyVideoShows) {
    w.log().clearRecent();
    requester->AddCoinsOnVideoReward(-20);
    watch();
    EXPECT_EQ(coins(), 100);
    EXPECT_FALSE(provider.isShowing());
    EXPECT_TRUE(adLines(w).empty());
    EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, "-20"), 1);
}

TEST_F(AdsRewardedVideo, ThePlacementShownIsTheRewardedOne) {
    std::string shownPlacement;
    // The presenter must be in place before the request, since the placement is checked without
    // running a frame. Its guard keeps a call with showing false from overwriting the recorded
    // name.
    provider.setPresenter([&](bool showing, const std::string& placement) {
        if (showing) shownPlacement = placement;
    });
    requester->AddCoinsOnVideoReward(5);
    EXPECT_EQ(shownPlacement, "rewardedVideo");
}

TEST_F(AdsRewardedVideo, AFinishedResultWithoutAnyRequestOnlyLogs) {
    // The SDK callback is called directly, as if a result came in with no request made. The event
    // is null here, so the callback must test it before running listeners; it logs the finish and
    // a warning.
    VideoAdsCustom::videoAdCallBack(tl::AdResult::Finished);
    EXPECT_EQ(AdsHandler::rewardedVideoCompletionEvent(), nullptr);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Debug, "Ad Finished"), 1);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, "no request"), 1);
}

// Each pass has a new world, and the settings are written before its first frame, when the
// component copies the app id and initialises the SDK. Running false after true shows that the
// switch is passed on both ways and not left on.
TEST(AdsVideoSetUp, TheTestBuildSwitchReachesTheSdk) {
    for (bool testBuild : {true, false}) {
        tl::World w;
        AdsPackage::GameSettings::Instance().SetIsTestBuild(testBuild);
        AdsPackage::AdsSettings::Instance().SetVideoAdsAppId("id-1");
        VideoAdsCustom& video = w.create("Ads").add<VideoAdsCustom>();
        auto& provider = dynamic_cast<tl::LocalAdProvider&>(w.ads());
        EXPECT_FALSE(provider.isInitialized());
        w.frame();
        EXPECT_EQ(video.appId, "id-1");
        EXPECT_TRUE(provider.isInitialized());
        EXPECT_EQ(provider.testMode(), testBuild);
        EXPECT_EQ(provider.appId(), "id-1");
    }
}

// The provider belongs to the world and outlasts the scene, which is why the reference taken after
// the first load is used again after the second. Loading "Shop" again makes a new component, whose
// first frame passes on the id set by then.
TEST(AdsVideoSetUp, EachSceneWithTheComponentInitialisesTheSdkAgain) {
    tl::World w;
    AdsPackage::AdsSettings::Instance().SetVideoAdsAppId("first-id");
    w.scenes().add("Shop", [](tl::World& world) { world.create("Ads").add<VideoAdsCustom>(); });
    w.loadSceneNow("Shop");
    w.frame();
    auto& provider = dynamic_cast<tl::LocalAdProvider&>(w.ads());
    EXPECT_EQ(provider.appId(), "first-id");
    AdsPackage::AdsSettings::Instance().SetVideoAdsAppId("second-id");
    w.loadSceneNow("Shop");
    w.frame();
    EXPECT_EQ(provider.appId(), "second-id");
}

// The handler claims the instance when it is added, before any frame. A second live handler only
// logs an error: callers keep reaching the first one, and the second stays in the scene.
TEST(AdsHandlerInstance, TheFirstLiveHandlerStaysAndALaterOneIsReported) {
    tl::World w{tl::WorldOptions::quiet()};
    AdsHandler& first = w.create("First").add<AdsHandler>();
    AdsHandler& second = w.create("Second").add<AdsHandler>();
    EXPECT_EQ(AdsHandler::Instance(), &first);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, "Already Instance defined"), 1);
    // The second one neither takes over nor goes away.
    w.frame();
    EXPECT_FALSE(second.destroyed());
    EXPECT_NE(w.findByName("Second"), nullptr);
}

// No "Already Instance defined" line may appear, so the old scene's handler must have given up its
// place before the new scene's handler claims it. The new instance is compared with the object
// found by name and not with the old pointer, because an address can be used again.
TEST(AdsHandlerInstance, TheHandlerOfANewlyLoadedSceneTakesOver) {
    tl::World w{tl::WorldOptions::quiet()};
    for (const char* scene : {"One", "Two"})
        w.scenes().add(scene, [](tl::World& world) { world.create("Ads").add<AdsHandler>(); });
    w.loadSceneNow("One");
    AdsHandler* one = AdsHandler::Instance();
    ASSERT_NE(one, nullptr);
    w.loadSceneNow("Two");
    AdsHandler* two = AdsHandler::Instance();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two, w.findByName("Ads")->get<AdsHandler>());
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, "Already Instance defined"), 0);
}

// The scene has a requester but no handler, so the request must end in one error line and not in a
// call through a null instance.
TEST(AdsHandlerInstance, ARequestWithoutAHandlerIsReportedAndShowsNothing) {
    tl::World w{tl::WorldOptions::quiet()};
    RewardedVideoHandler& requester = w.create("Shop").add<RewardedVideoHandler>();
    w.frame();
    requester.AddCoinsOnVideoReward(10);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, "Ads Handler Missing!!!"), 1);
    EXPECT_FALSE(w.ads().isShowing());
}

// The rule here is the reverse of the ad handler's: each new requester takes over without a
// report. Destroying the current one leaves null, even though the earlier requester is still
// alive.
TEST(AdsRequesterInstance, TheLastRequesterCreatedIsTheInstance) {
    tl::World w;
    RewardedVideoHandler& a = w.create("A").add<RewardedVideoHandler>();
    EXPECT_EQ(RewardedVideoHandler::Instance(), &a);
    RewardedVideoHandler& b = w.create("B").add<RewardedVideoHandler>();
    EXPECT_EQ(RewardedVideoHandler::Instance(), &b);
    w.destroyNow(b.object());
    EXPECT_EQ(RewardedVideoHandler::Instance(), nullptr);
}
