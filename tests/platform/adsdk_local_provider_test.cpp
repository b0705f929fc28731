// The local ad provider: outcomes and their timing on the real clock, results only from
// update(), refusals, and the hooks a windowed face uses.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "platform/adsdk/local_ad_provider.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// Shows ads with a chosen outcome and delay while the game's time stands still, and checks when
// each result arrives. A test initialises the provider, sets outcome and delay, calls show and
// then runs frames of 1/60 s; the world's frame calls the provider's update, and only there does a
// callback hear its result. record() makes the callback that most tests use, and it fills the two
// lists the checks read. Some tests call update() themselves or use a presenter to follow an ad
// from outside.
class AdSdkLocal : public ::testing::Test {
  protected:
    AdSdkLocal() {
        // Ads play while the game is frozen: nothing here may depend on game time.
        w.clock().setTimeScale(0);
    }
    // Notes each result together with whether the world was inside a frame, so a result given
    // straight from show() would be caught by its false. The two lists grow in step.
    AdSdk::ResultCallback record() {
        return [this](AdResult r) {
            results.push_back(r);
            insideFrame.push_back(w.inFrame());
        };
    }

    World w{WorldOptions::quiet()};
    // Refers to the provider the world owns, so w has to be declared before it.
    LocalAdProvider& ads = dynamic_cast<LocalAdProvider&>(w.ads());
    std::vector<AdResult> results;
    std::vector<bool> insideFrame;
};

}  // namespace

TEST_F(AdSdkLocal, PlayedOutcomesArriveAfterTheDelayOnRealTime) {
    const struct {
        LocalAdOutcome outcome;
        AdResult result;
    } cases[] = {{LocalAdOutcome::Finished, AdResult::Finished},
                 {LocalAdOutcome::Skipped, AdResult::Skipped},
                 {LocalAdOutcome::Failed, AdResult::Failed}};
    ads.initialize("app-1", true);
    ads.setDelay(0.5);
    // One provider serves all three rounds, so each ad also has to leave it ready for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(localAdOutcomeName(c.outcome));
        results.clear();
        ads.setOutcome(c.outcome);
        EXPECT_TRUE(ads.isReady("rewardedVideo"));
        ads.show("rewardedVideo", record());
        EXPECT_TRUE(results.empty());  // never from inside show
        EXPECT_TRUE(ads.isShowing());
        // 29 frames are 0.483 s, just short of the half second.
        w.runFrames(29);
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(ads.isShowing());
        w.frame();  // half a second of real time
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_FALSE(ads.isShowing());
        // A second more, to show that the callback is not called twice.
        w.runFrames(60);
        EXPECT_EQ(results.size(), 1u);
    }
    // Game time never moved, so the delay can only have run on the real clock.
    EXPECT_EQ(w.clock().gameTime(), 0.0);
    for (bool inFrame : insideFrame) EXPECT_TRUE(inFrame);
}

TEST_F(AdSdkLocal, DefaultIsFinishedAfterOneSecond) {
    ads.initialize("app-1", false);
    // Read before any setter is called: these are the provider's own defaults.
    EXPECT_EQ(ads.outcome(), LocalAdOutcome::Finished);
    EXPECT_EQ(ads.delay(), 1.0);
    ads.show("video", record());
    w.runFrames(59);
    EXPECT_TRUE(results.empty());
    w.frame();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(AdSdkLocal, UnreadyOrUninitialisedFailsOnTheNextUpdate) {
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_FALSE(ads.isReady("video"));
    // The refused ad still owes its caller an answer. It is kept for the next update, and the
    // provider never counts as showing.
    ads.show("video", record());
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(ads.isShowing());
    ads.update();  // outside a frame too, results come from update
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});

    ads.initialize("app-1", false);
    // The provider stays initialised but has no ad to give, so it is refused in the same way as
    // before initialisation.
    ads.setOutcome(LocalAdOutcome::Unready);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_FALSE(ads.isReady("video"));
    ads.show("video", record());
    // Still the one result from before: this refusal waits for the frame too.
    EXPECT_EQ(results.size(), 1u);
    w.frame();
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(AdSdkLocal, SecondShowWhileShowingFailsAndTheFirstGoesOn) {
    ads.initialize("app-1", true);
    std::vector<std::string> order;
    ads.show("first",
             [&](AdResult r) { order.push_back(std::string("first ") + adResultName(r)); });
    // The first ad is 10 frames into its 60 when the second is refused.
    w.runFrames(10);
    ads.show("second",
             [&](AdResult r) { order.push_back(std::string("second ") + adResultName(r)); });
    EXPECT_TRUE(order.empty());
    w.frame();
    EXPECT_EQ(order, std::vector<std::string>{"second failed"});
    EXPECT_TRUE(ads.isShowing());
    // 10 + 1 + 49 = 60 frames, so the first ad ends at its own second and the refusal did not
    // restart its clock.
    w.runFrames(49);
    EXPECT_EQ(order, (std::vector<std::string>{"second failed", "first finished"}));
}

TEST_F(AdSdkLocal, ACallbackMayShowTheNextAd) {
    ads.initialize("app-1", true);
    ads.setDelay(0.1);
    int shown = 0;
    // Captured by reference so that it can pass itself on to show. It starts the next ad from
    // inside update, when the old one must already count as over or the new one would be refused.
    // The third result ends the chain.
    AdSdk::ResultCallback again = [&](AdResult r) {
        results.push_back(r);
        if (++shown < 3) ads.show("video", again);
    };
    ads.show("video", again);
    // 0.1 s is 6 frames, so three ads one after another take 6 + 12 = 18.
    w.runFrames(6);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(ads.isShowing());
    w.runFrames(12);
    EXPECT_EQ(results.size(), 3u);
    EXPECT_FALSE(ads.isShowing());
}

TEST_F(AdSdkLocal, OutcomeAndDelayAreTakenWhenTheAdStarts) {
    ads.initialize("app-1", true);
    ads.setDelay(0.5);
    ads.show("video", record());
    // Changed after the start: had the running ad read these again, 30 frames would give no
    // result, as 5 s are 300 frames.
    ads.setOutcome(LocalAdOutcome::Skipped);
    ads.setDelay(5);
    w.runFrames(30);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(AdSdkLocal, InitialisationRecordsTheAppIdAndTestMode) {
    ads.initialize("", true);
    EXPECT_FALSE(ads.isInitialized());
    ads.initialize("1234567", true);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_TRUE(ads.testMode());
    EXPECT_EQ(ads.appId(), "1234567");
    // Initialising again replaces the mode and does not keep the first one.
    ads.initialize("1234567", false);
    EXPECT_FALSE(ads.testMode());
}

TEST_F(AdSdkLocal, EveryShowAndResultIsLogged) {
    ads.initialize("app-1", true);
    // Even an ad of no length waits for update(), so the second show still finds the first one
    // running.
    ads.setDelay(0);
    ads.show("bonus", record());
    ads.show("bonus", record());  // refused: one is showing
    w.frame();
    int shows = 0, outcomes = 0;
    for (const LogLine& l : w.log().recent()) {
        // Only debug lines that name this placement count; the world's other lines are passed
        // over.
        if (l.level != LogLevel::Debug || l.message.find("'bonus'") == std::string::npos) continue;
        // The two phrases are joined in one condition, so a line adds at most 1 however many of
        // them it holds.
        shows += l.message.find("showing") != std::string::npos ||
                 l.message.find("cannot show") != std::string::npos;
        outcomes += l.message.find("result") != std::string::npos;
    }
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(outcomes, 2);
    // Both results come in the same update, the refusal ahead of the ad that ran out.
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Finished}));
}

TEST_F(AdSdkLocal, PresenterSeesTheAdAndCanEndItEarly) {
    ads.initialize("app-1", true);
    ads.setDelay(std::numeric_limits<double>::infinity());  // only the presenter ends it
    std::vector<std::string> seen;
    // Hears of each ad twice, with true when it begins and false when it ends, and with the same
    // placement both times.
    ads.setPresenter([&](bool showing, const std::string& placement) {
        seen.push_back((showing ? "begin " : "end ") + placement);
    });
    EXPECT_FALSE(ads.skip());  // nothing showing
    ads.show("video", record());
    // No frame yet: the presenter hears of the beginning from inside show().
    EXPECT_EQ(seen, std::vector<std::string>{"begin video"});
    // 10 s, against a default of one, to show that an infinite delay never runs out by itself.
    w.runFrames(600);
    EXPECT_TRUE(results.empty());
    // True because there was an ad to skip. It settles the outcome, but the callback and the
    // presenter's end wait for the next update.
    EXPECT_TRUE(ads.skip());
    EXPECT_TRUE(results.empty());  // still only from update
    w.frame();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_EQ(seen, (std::vector<std::string>{"begin video", "end video"}));

    ads.show("video", record());
    // The other way to end an ad early: it counts as watched to the end, although the delay is
    // still infinite.
    EXPECT_TRUE(ads.finishNow());
    w.frame();
    EXPECT_EQ(results.back(), AdResult::Finished);
}

TEST_F(AdSdkLocal, BadDelayIsRefused) {
    ads.setDelay(2.5);
    // Compares false with everything, so NaN could slip past a plain test for less than zero. The
    // delay set before stays in force.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        ads.setDelay(bad);
        EXPECT_EQ(ads.delay(), 2.5);
    }
    // Zero is the lowest delay taken; infinity, used above, is allowed as well.
    ads.setDelay(0);
    EXPECT_EQ(ads.delay(), 0.0);
}

TEST(AdSdkNames, OutcomesParseAndResultsHaveNames) {
    const struct {
        const char* text;
        LocalAdOutcome outcome;
    } good[] = {{"finished", LocalAdOutcome::Finished},
                {"Skipped", LocalAdOutcome::Skipped},
                {"FAILED", LocalAdOutcome::Failed},
                {"unready", LocalAdOutcome::Unready}};
    for (const auto& c : good) {
        LocalAdOutcome out = LocalAdOutcome::Skipped;
        EXPECT_TRUE(parseLocalAdOutcome(c.text, out)) << c.text;
        EXPECT_EQ(out, c.outcome) << c.text;
        std::string lower = c.text;
        // tolower is undefined for a negative char, hence the cast.
        for (char& ch : lower) ch = char(std::tolower((unsigned char)ch));
        // Names come back in lower case whichever case was parsed, so "FAILED" returns as
        // "failed".
        EXPECT_EQ(localAdOutcomeName(c.outcome), lower);
    }
    // Near misses: a beginning of a name, an end of one and a leading space show that the whole
    // text has to match and is not trimmed. A refused text leaves the caller's value as it was.
    for (const char* bad : {"", "finish", "ready", " finished", "yes"}) {
        LocalAdOutcome out = LocalAdOutcome::Unready;
        EXPECT_FALSE(parseLocalAdOutcome(bad, out)) << bad;
        EXPECT_EQ(out, LocalAdOutcome::Unready) << bad;
    }
    EXPECT_STREQ(adResultName(AdResult::Failed), "failed");
    EXPECT_STREQ(adResultName(AdResult::Skipped), "skipped");
    EXPECT_STREQ(adResultName(AdResult::Finished), "finished");
}

TEST_F(AdSdkLocal, TheAppIdIsLoggedWithItsControlCharactersEscaped) {
    w.log().clearRecent();
    w.log().setVerbose(true);
    // The escape sequence would clear a terminal and the line break would split one entry in two,
    // so both have to reach the log as visible text.
    ads.initialize("id\x1b[2J\nforged line", false);
    std::string line;
    for (const LogLine& l : w.log().recent())
        if (l.message.find("app id") != std::string::npos) line = l.message;
    EXPECT_NE(line.find("id\\x1b[2J\\nforged line"), std::string::npos) << line;
    // The check above finds the escaped form; this one makes sure that the raw characters are not
    // there as well.
    EXPECT_EQ(line.find_first_of("\x1b\n"), std::string::npos) << line;
}
