// The daily reward: the stored time's layout, the button's caption, the reward amounts, the
// popup's sequence, the two coin-video requests, and a fresh install in the "Main" scene.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "ads/ads_handler.h"
#include "ads/video_ads_custom.h"
#include "frontend/daily_reward_controller.h"
#include "frontend/reward_ui_controller.h"
#include "frontend/rewarded_video_completion_manager.h"
#include "frontend/ui_manager.h"
#include "main/ui_lookup.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/main_scene.h"
#include "services/coin_manager.h"
#include "services/date_time_ticks.h"
#include "tests/support/ui_click.h"

using namespace std::chrono;
using Quarnel::DailyRewardController;
using Quarnel::DateTime;
using Quarnel::DateTimeTicks;

namespace {

// Runs the daily reward on a wall clock that the tests set by hand, so waits of hours take no real
// time. DailyRewardController turns an interval into a stored time, UIManager shows that time as a
// caption once a frame, and a grab passes the amount to the popup, which credits the wallet at the
// end of its count-up. The fixtures build only the objects that a group of tests needs; the last
// test goes through the real runner scene with a click. Two further tests cover videos that pay
// coins into the same stored balance.
constexpr const char* kKey = "QUARNEL_NEXT_DAILY_REWARD_TIME";

// System-clock days carry no zone, so the result is the same UTC instant on every machine,
// whatever its local time is.
tl::WallClock::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

bool zoneInstalled(const std::string& zone) {
    return std::filesystem::exists("/usr/share/zoneinfo/" + zone);
}

// A start screen's worth of the runner UI: the manager with its daily-reward button, and a
// controller, on a fixed wall clock.
class DailyReward : public ::testing::Test {
  protected:
    DailyReward() : w(tl::WorldOptions::quiet()) {
        // Set before the controller and the UI exist, so that nothing reads the real time first.
        clock().setNow(utc(2026, 12, 23, 9, 30, 0));
        daily = &w.create("Daily").add<DailyRewardController>();
        tl::Object& button = w.create("DailyRewardButton");
        button.add<tl::Button>();
        caption = &w.create("Caption", &button).add<tl::Text>();
        ui = &w.create("UI").add<UIManager>();
        ui->dailyRewardBtn = tl::Ref<tl::Object>(button);
        ui->dailyRewardBtnText = tl::Ref<tl::Text>(*caption);
        // This first frame already fills in the caption and the button's state, so a test can
        // check both without running another.
        w.frame();
    }
    tl::WallClock& clock() { return w.app().clock(); }
    bool interactable() { return ui->dailyRewardBtn->get<tl::Button>()->interactable(); }

    tl::World w;
    DailyRewardController* daily = nullptr;
    tl::Text* caption = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace

TEST_F(DailyReward, AFreshInstallIsDueAndTakingItStoresSixHoursAheadToTheTick) {
    EXPECT_TRUE(daily->CanRewardNow());
    EXPECT_EQ(caption->text(), "GET REWARD!");
    EXPECT_TRUE(interactable());

    daily->ResetNextRewardTime();
    // Read straight from the prefs to check the stored layout itself and not just that the
    // controller can read back its own value.
    const std::string stored = w.prefs().getString(kKey, "");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), '-') << "bit 63 marks a local time";
    // The stored number is the UTC ticks of now + 6 h minus 2^63.
    const std::int64_t expectedUtcTicks =
        DateTime::kUnixEpochTicks +
        duration_cast<DateTime::Ticks>(utc(2026, 12, 23, 15, 30, 0).time_since_epoch()).count();
    // Setting bit 63 makes the number negative when it is read as signed, so the comparison is
    // made after the cast back to a signed 64-bit value.
    EXPECT_EQ(std::stoll(stored),
              std::int64_t(std::uint64_t(expectedUtcTicks) | DateTimeTicks::kLocalFlag));
    const DateTime now = DateTimeTicks::localNow(clock());
    EXPECT_EQ((daily->NextRewardTime() - now).count(), 6LL * 3600 * DateTime::kTicksPerSecond);

    w.frame();
    EXPECT_EQ(caption->text(), "REWARD IN 06:00:00");
    EXPECT_FALSE(interactable());
    // One millisecond leaves 5:59:59.999. The caption cuts the fraction off instead of rounding
    // it, so it drops to 05:59:59 at once.
    clock().advance(milliseconds(1));
    w.frame();
    EXPECT_EQ(caption->text(), "REWARD IN 05:59:59");
}

TEST_F(DailyReward, TheStoredTimeKeepsItsInstantAcrossAChangeOfZone) {
    if (!zoneInstalled("Asia/Kolkata") || !zoneInstalled("America/New_York"))
        GTEST_SKIP() << "time zone data is not installed";
    ASSERT_TRUE(clock().setZone("Asia/Kolkata"));
    daily->ResetNextRewardTime();
    // 15:30 UTC is 21:00 in the first zone and 10:30 in the second. Comparing local clock readings
    // would delay the reward by ten and a half hours; comparing instants does not.
    ASSERT_TRUE(clock().setZone("America/New_York"));
    // One second before the due time, to pin the limit from both sides.
    clock().setNow(utc(2026, 12, 23, 15, 29, 59));
    EXPECT_FALSE(daily->CanRewardNow());
    clock().setNow(utc(2026, 12, 23, 15, 30, 0));
    EXPECT_TRUE(daily->CanRewardNow()) << "due at the same instant, whatever the zone";
}

TEST_F(DailyReward, TheCaptionCountsDownWithoutDaysOrFractions) {
    struct Case {
        int hours, minutes, seconds;
        milliseconds later;  // after taking the reward
        const char* caption;
    };
    // 25 hours less a millisecond is one day and 0:59:59.999, of which only 00:59:59 is shown.
    // With 0.4 s left the caption reads 00:00:00 while the reward is still not due; it falls due
    // exactly when the interval has passed.
    const Case cases[] = {
        {6, 0, 0, milliseconds(0), "REWARD IN 06:00:00"},
        {6, 0, 0, milliseconds(1), "REWARD IN 05:59:59"},
        {25, 0, 0, milliseconds(1), "REWARD IN 00:59:59"},  // the whole day is dropped
        {0, 0, 10, milliseconds(9600), "REWARD IN 00:00:00"},
        {0, 0, 10, milliseconds(10000), "GET REWARD!"},
        {1, 30, 5, milliseconds(5000), "REWARD IN 01:30:00"},
    };
    for (const Case& c : cases) {
        // The previous case moved the clock on, so each one starts again from the same instant.
        clock().setNow(utc(2026, 12, 23, 9, 30, 0));
        daily->rewardIntervalHours = c.hours;
        daily->rewardIntervalMinutes = c.minutes;
        daily->rewardIntervalSeconds = c.seconds;
        daily->ResetNextRewardTime();
        clock().advance(c.later);
        w.frame();
        EXPECT_EQ(caption->text(), c.caption) << c.hours << "h" << c.minutes << "m" << c.seconds
                                              << "s, " << c.later.count() << " ms later";
    }
}

TEST_F(DailyReward, RewardsAreRoundedDownToFives) {
    tl::Object& popup = w.create("Popup");
    popup.add<Quarnel::RewardUIController>();
    tl::Object& value = w.create("Value", &popup);
    popup.get<Quarnel::RewardUIController>()->rewardText = tl::Ref<tl::Text>(value.add<tl::Text>());
    ui->rewardUI = tl::Ref<tl::Object>(popup);
    w.create("Wallet").add<Quarnel::CoinManager>();
    w.frame();
    int total = 0;
    // The second number is the first cut down to a multiple of five: 24 gives 20 and 49 gives 45,
    // while 50, 20 and 35 are already multiples and stay as they are.
    for (const auto& [r, reward] : {std::pair{24, 20}, {49, 45}, {50, 50}, {20, 20}, {35, 35}}) {
        w.prefs().setString(kKey, "");
        daily->minRewardValue = daily->maxRewardValue = r;  // the draw can only be r
        ui->GrabDailyReward();
        // The longest sequence, for 50 coins, takes about 6.85 s. The popup ignores a new reward
        // while it is still running, so the next case must wait until it is over.
        w.runSeconds(8);
        // The wallet is kept from case to case, so the balances add up: 20, 65, 115, 135 and 170.
        total += reward;
        EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), total) << "r = " << r;
    }
}

TEST_F(DailyReward, TakingTheRewardWhenNotDueDoesNothing) {
    daily->ResetNextRewardTime();
    const std::string stored = w.prefs().getString(kKey, "");
    ui->GrabDailyReward();
    EXPECT_EQ(w.prefs().getString(kKey, ""), stored);
}

TEST_F(DailyReward, AStoredTextThatDoesNotDecodeIsDueNowAndReplacedAtTheNextGrab) {
    // The first is no number and the last does not fit into 64 bits. The middle two are plain
    // integers that must be refused as well, although -1 is negative like a real stored value.
    for (const char* bad : {"tomorrow", "42", "-1", "99999999999999999999999"}) {
        w.prefs().setString(kKey, bad);
        // Cleared for each text, so that the warnings counted below belong to this one alone.
        w.log().clearRecent();
        EXPECT_TRUE(daily->CanRewardNow()) << bad;
        w.frame();
        w.frame();
        EXPECT_EQ(caption->text(), "GET REWARD!") << bad;
        int warnings = 0;
        for (const auto& line : w.log().recent())
            warnings += line.message.find("does not decode") != std::string::npos;
        // The direct call and the two frames all read the same bad text, yet only the first
        // reading may log it. A new bad text is reported again.
        EXPECT_EQ(warnings, 1) << "reported once, not every frame: " << bad;
        daily->ResetNextRewardTime();
        EXPECT_FALSE(daily->CanRewardNow()) << bad;
    }
}

TEST_F(DailyReward, ADisabledRewardLeavesTheButtonAlone) {
    daily->disable = true;
    ui->dailyRewardBtn->setActive(false);
    ui->ShowStartUI();
    EXPECT_FALSE(ui->dailyRewardBtn->activeSelf());
    // A marker text: if the frame below rewrote the caption, even with the same words as before,
    // the marker would be gone.
    caption->setText("untouched");
    // Shown again by hand, so that the caption is not left alone merely because its button is
    // hidden.
    ui->dailyRewardBtn->setActive(true);
    w.frame();
    EXPECT_EQ(caption->text(), "untouched");
}

namespace {

class RewardPopup : public ::testing::Test {
  protected:
    RewardPopup() : w(tl::WorldOptions::quiet()) {
        w.create("Wallet").add<Quarnel::CoinManager>();
        popup = &w.create("Popup");
        controller = &popup->add<Quarnel::RewardUIController>();
        box = &w.create("Box", popup);
        amount = &w.create("Amount", popup);
        text = &amount->add<tl::Text>();
        congrats = &w.create("Congrats", popup);
        rays = &w.create("Rays", popup);
        // The parts are handed over before the first frame, and the tests then watch each of them
        // to follow the sequence from outside.
        controller->animatedGiftBox = tl::Ref<tl::Object>(*box);
        controller->reward = tl::Ref<tl::Object>(*amount);
        controller->rewardText = tl::Ref<tl::Text>(*text);
        controller->congratsText = tl::Ref<tl::Object>(*congrats);
        controller->sunburst = tl::Ref<tl::Object>(*rays);
        w.frame();
    }
    int coins() { return Quarnel::CoinManager::Instance()->Coins(); }

    tl::World w;
    tl::Object* popup = nullptr;
    Quarnel::RewardUIController* controller = nullptr;
    tl::Object *box = nullptr, *amount = nullptr, *congrats = nullptr, *rays = nullptr;
    tl::Text* text = nullptr;
};

}  // namespace

TEST_F(RewardPopup, ShakesBurstsCountsUpCreditsOnceThenCelebrates) {
    controller->Reward(50);
    // Reward() sets the opening state before it returns: the box shows, while the amount and the
    // congratulations stay hidden until their turn.
    EXPECT_TRUE(controller->isRewarding);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_FALSE(amount->activeSelf());
    EXPECT_FALSE(congrats->activeSelf());

    // Gathers the different scales the box has had. A set needs an ordering, so two vectors are
    // compared by x, then y, then z.
    std::set<tl::Vec3, bool (*)(const tl::Vec3&, const tl::Vec3&)> scales(
        [](const tl::Vec3& a, const tl::Vec3& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
    std::vector<std::string> counted;
    int creditsSeen = 0;
    int last = coins();
    const double start = w.clock().gameTime();
    // This loop covers just the two seconds of shaking, about 120 frames. More than 20 different
    // scales show that the box keeps changing, and each axis must stay between 0.9 and 1.3.
    while (w.clock().gameTime() - start < 2.0) {
        w.frame();
        scales.insert(box->localScale());
        const tl::Vec3 s = box->localScale();
        for (float c : {s.x, s.y, s.z}) {
            EXPECT_GE(c, 0.9f);
            EXPECT_LE(c, 1.3f);
        }
    }
    EXPECT_GT(scales.size(), 20u) << "the box shakes";
    while (controller->isRewarding) {
        w.frame();
        // A text is noted only when it differs from the last one, and only while the amount is
        // visible. A number stays for 0.03 s, longer than one frame of 1/60 s, so none is missed.
        if (amount->activeSelf() && (counted.empty() || counted.back() != text->text()))
            counted.push_back(text->text());
        // The balance must jump once by the full 50, after the last number has been shown and
        // before the congratulations appear. Coins paid out one by one would raise creditsSeen and
        // fail the test.
        if (coins() != last) {
            ++creditsSeen;
            EXPECT_EQ(coins(), last + 50);
            EXPECT_EQ(counted.size(), 50u) << "the coins land after the count-up";
            EXPECT_FALSE(congrats->activeSelf());
            last = coins();
        }
    }
    EXPECT_EQ(creditsSeen, 1);
    ASSERT_EQ(counted.size(), 50u);
    EXPECT_EQ(counted.front(), "1");
    EXPECT_EQ(counted.back(), "50");
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(congrats->activeSelf());
    EXPECT_TRUE(rays->activeSelf());
    // 2 s shake, 0.15 s burst, 50 x 0.03 s, 0.2 s, then 3 s of celebration.
    EXPECT_NEAR(w.clock().gameTime() - start, 2 + 0.15 + 1.5 + 0.2 + 3, 0.25);
}

TEST_F(RewardPopup, IgnoresRewardAndCloseWhileItRuns) {
    controller->Reward(20);
    // One second is still within the shaking, so both calls below meet a running sequence.
    w.runSeconds(1);
    controller->Reward(50);
    controller->Close();
    EXPECT_TRUE(popup->activeSelf()) << "closing waits for the sequence";
    while (controller->isRewarding) w.frame();
    EXPECT_EQ(coins(), 20) << "the second reward was ignored";
    // Now that the sequence is over the same call does close the popup, so the earlier one was
    // ignored because of the timing alone.
    controller->Close();
    EXPECT_FALSE(popup->activeSelf());
}

TEST(RewardedVideoCompletion, AFinishedVideoAddsToTheStoredBalanceAndEveryLabel) {
    tl::World w(tl::WorldOptions::quiet());
    w.prefs().setInt("TotalGems", 40);
    w.create("Wallet").add<Quarnel::CoinManager>();
    tl::Object& ads = w.create("Ads");
    ads.add<AdsPackage::AdsHandler>();
    ads.add<AdsPackage::VideoAdsCustom>();
    auto& manager = w.create("Coins Video").add<RewardedVideoCompletionManager>();
    tl::Text& a = w.create("A").add<tl::Text>();
    tl::Text& b = w.create("B").add<tl::Text>();
    // Two labels, to show that the new balance goes to the whole list and not just to its first
    // entry.
    manager.coinsText = {tl::Ref<tl::Text>(a), tl::Ref<tl::Text>(b)};
    w.frame();

    manager.showRewardedVideoAd(100);
    // Gives the local ad provider time to play the video through and report back; the coins are
    // added only after that.
    w.runSeconds(1.5);
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), 140);
    // The stored balance and the wallet's own count must agree, or the wallet would go on with the
    // old 40.
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 140);
    EXPECT_EQ(a.text(), "140");
    EXPECT_EQ(b.text(), "140");
    bool logged = false;
    for (const auto& line : w.log().recent()) logged |= line.message == "coins Added100";
    EXPECT_TRUE(logged);

    // The cast to a reference throws if the world uses another provider, so the test cannot go on
    // with an outcome that was never set.
    dynamic_cast<tl::LocalAdProvider&>(w.ads()).setOutcome(tl::LocalAdOutcome::Skipped);
    manager.showRewardedVideoAd(100);
    w.runSeconds(1.5);
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), 140) << "a skipped video pays nothing";
}

TEST(RewardedVideoCompletion, AVideoOnABalanceNearTheLimitStopsAtIt) {
    tl::World w(tl::WorldOptions::quiet());
    // 10 below the largest int, so adding 100 directly would overflow, which is undefined for
    // signed numbers. The sum has to stop at the limit, and only 10 of the 100 coins are added.
    w.prefs().setInt("TotalGems", std::numeric_limits<int>::max() - 10);
    tl::Object& ads = w.create("Ads");
    ads.add<AdsPackage::AdsHandler>();
    ads.add<AdsPackage::VideoAdsCustom>();
    // This world has no wallet and no labels, so the manager has to update the stored balance
    // without them.
    auto& manager = w.create("Coins Video").add<RewardedVideoCompletionManager>();
    w.frame();
    manager.showRewardedVideoAd(100);
    w.runSeconds(1.5);
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), std::numeric_limits<int>::max());
}

// The whole thing as a player meets it in the runner scene.
TEST(DailyRewardInMain, AFreshInstallOffersARewardThatCreditsAMultipleOfFive) {
    tl::World w(tl::WorldOptions::quiet());
    w.scenes().add(scenes::kMainScene, scenes::buildMainScene);
    w.loadSceneNow(scenes::kMainScene);
    w.frame();
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->dailyRewardBtn && ui->dailyRewardBtn->activeInHierarchy());
    EXPECT_EQ(ui->dailyRewardBtnText->text(), "GET REWARD!");

    // The click goes through the button on the screen, so this also checks that the scene has
    // connected it to the grab.
    ASSERT_TRUE(testsupport::click(w, "DailyRewardButton"));
    EXPECT_TRUE(ui->rewardUI->activeInHierarchy());
    EXPECT_EQ(Quarnel::CoinManager::Instance()->Coins(), 0) << "credited by the popup, later";
    const std::string caption = ui->dailyRewardBtnText->text();
    // The wall clock is not set by hand here, so a moment may pass between storing the time and
    // drawing the caption. Either text is right.
    EXPECT_TRUE(caption == "REWARD IN 05:59:59" || caption == "REWARD IN 06:00:00") << caption;
    // Even 50 coins are credited after about 3.85 s, so the balance is final by now, although the
    // celebration may still be running.
    w.runSeconds(6);
    const int coins = Quarnel::CoinManager::Instance()->Coins();
    // The amount is drawn at random, so only its range and the step of five can be checked.
    EXPECT_GE(coins, 20);
    EXPECT_LE(coins, 50);
    EXPECT_EQ(coins % 5, 0);
    EXPECT_FALSE(ui->dailyRewardBtn->get<tl::Button>()->interactable());
}
