// The shell's wallet and coin labels, its two-channel sound player, the welcome bonus and
// the rate prompt.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/animate_text.h"
#include "shell/coin_counter.h"
#include "shell/coin_manager.h"
#include "shell/game_settings.h"
#include "shell/rate_dialog_button_handler.h"
#include "shell/rate_us_dialog.h"
#include "shell/sound_manager.h"
#include "shell/welcome_bonus.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::CoinCounter;
using AdsPackage::CoinManager;
using AdsPackage::GameSettings;
using AdsPackage::SoundManager;
using shelltest::countLines;

namespace {

// Matches voices by clip pointer, not by clip name, so two clips made with the same name are
// counted apart. One clip sounding twice gives 2.
int voicesPlaying(tl::World& w, const std::shared_ptr<tl::AudioClip>& clip) {
    int n = 0;
    for (const tl::AudioVoice& v : w.audio().activeVoices()) n += v.clip == clip ? 1 : 0;
    return n;
}

// A scene with the shell's sound player and wallet; the settings come without an asset and
// get their sounds here.
class ShellServices : public ::testing::Test {
  protected:
    // Runs after all members are built, so the clips exist and both components are already in the
    // world, but before any frame has run. A test can still store a balance, assign labels or swap
    // clips before its first w.frame().
    ShellServices() {
        GameSettings::Instance().SetButtonClickSound(clickClip);
        GameSettings::Instance().SetCoinsCountingSound(countingClip);
        GameSettings::Instance().SetUnSuccessfulEventSound(failureClip);
    }

    // Starts as "?" so that a label nobody wrote to can't pass for one showing a balance.
    tl::Text& label(const std::string& name, tl::Object* parent = nullptr) {
        return w.create(name, parent).add<tl::Text>("?");
    }
    // std::stoi throws on text that doesn't start with a number, so a label still at "?" fails the
    // test instead of reading as 0.
    int shown(const tl::Text& text) const { return std::stoi(text.text()); }

    // Declared first: the empty settings folder is in place before the world and its components
    // are built, and it is removed only after they are gone. The members below also depend on
    // their order, since prefs, sound and wallet all come from w.
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    // Long enough to keep playing for as long as a test looks.
    std::shared_ptr<tl::AudioClip> clickClip = tl::AudioClip::makeSilent("click", 1);
    std::shared_ptr<tl::AudioClip> countingClip = tl::AudioClip::makeSilent("counting", 30);
    std::shared_ptr<tl::AudioClip> failureClip = tl::AudioClip::makeSilent("failure", 1);
    SoundManager& sound = w.create("Shell Sound").add<SoundManager>();
    CoinManager& wallet = w.create("Shell Wallet").add<CoinManager>();
};

}  // namespace

TEST_F(ShellServices, FirstFrameShowsTheStoredBalanceOnEveryLabel) {
    prefs.setInt("TotalGems", 42);
    tl::Text& a = label("A");
    tl::Text& b = label("B");
    wallet.coinsTextArray = {tl::Ref<tl::Text>(a)};
    // The empty reference stands for a slot with no label assigned. The wallet has to pass over it
    // and still fill the others. On the first frame even a counting label gets 42 directly, with
    // no run up from 0.
    wallet.coinsTextWithCountingAnim = {tl::Ref<tl::Text>(b), tl::Ref<tl::Text>()};
    w.frame();
    EXPECT_EQ(CoinManager::Instance(), &wallet);
    EXPECT_EQ(a.text(), "42");
    EXPECT_EQ(b.text(), "42");
    EXPECT_EQ(wallet.getTotalCoins(), 42);
}

TEST_F(ShellServices, AddCoinsStoresAtOnceAndCountsTheLabelUpWithTheCountingSound) {
    prefs.setInt("TotalGems", 100);
    tl::Text& instant = label("Instant");
    tl::Text& counting = label("Counting");
    wallet.coinsTextArray = {tl::Ref<tl::Text>(instant)};
    wallet.coinsTextWithCountingAnim = {tl::Ref<tl::Text>(counting)};
    std::vector<int> before;
    // The listener receives the balance from before the change, here 100 and not 1100.
    wallet.OnCoinsUpgrade.add([&](int old) { before.push_back(old); });
    w.frame();

    wallet.AddCoins(1000);
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1100);
    EXPECT_EQ(before, std::vector<int>{100});
    EXPECT_EQ(instant.text(), "1100");
    // The test never adds a CoinCounter. The wallet puts one on the label's object when it first
    // has something to count there.
    CoinCounter* counter = counting.object().get<CoinCounter>();
    ASSERT_NE(counter, nullptr) << "added to the label that counts";
    EXPECT_EQ(counter->incrementValue, 5);

    std::vector<int> seen;
    std::vector<int> silentWhileCounting;
    // Going from 100 to 1100 in steps of 5 takes 200 changes. The bound of 400 frames leaves slack
    // and keeps a counter that never finishes from hanging the test.
    for (int frame = 0; frame < 400 && counter->playAnimation; ++frame) {
        w.frame();
        const int value = shown(counting);
        // Repeated values are dropped, so the test pins the sequence of numbers shown and not that
        // every single frame makes a step.
        if (seen.empty() || seen.back() != value) seen.push_back(value);
        // The frame that reaches 1100 is left out, because the sound may already have stopped in
        // it. Before that, any frame without sound is recorded together with the value it showed.
        if (value < 1100 && !counter->audioSource->isPlaying())
            silentWhileCounting.push_back(value);
    }
    std::vector<int> expected;
    // Starts at 105 because the label is first read after a frame has run. The 200 values end
    // exactly on 1100, so a skipped or overshot step shows up as a difference.
    for (int v = 105; v <= 1100; v += 5) expected.push_back(v);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(silentWhileCounting.empty());
    EXPECT_EQ(counter->audioSource->clip, countingClip);
    EXPECT_FALSE(counter->playAnimation);
    EXPECT_FALSE(counter->audioSource->isPlaying()) << "the sound stops with the count";
    EXPECT_EQ(instant.text(), "1100");
}

TEST_F(ShellServices, CountingStepsGrowWithTheGift) {
    tl::Text& counting = label("Counting");
    wallet.coinsTextWithCountingAnim = {tl::Ref<tl::Text>(counting)};
    w.frame();
    // The expected steps fit coins / 200 rounded down, but at least 1: 199 gives 0 and is raised
    // to 1, 450 gives 2, and 1999 gives 9 rather than 10.
    const std::pair<int, int> cases[] = {{1, 1},   {150, 1},  {199, 1}, {200, 1},
                                         {450, 2}, {1000, 5}, {1999, 9}};
    for (const auto& [coins, step] : cases) {
        // No frame runs between the gifts, so each call has to set a new step even though the
        // count begun by the call before it hasn't finished.
        wallet.AddCoins(coins);
        EXPECT_EQ(counting.object().get<CoinCounter>()->incrementValue, step) << coins;
    }
}

TEST_F(ShellServices, AnInactiveCountingLabelShowsTheBalanceWithoutCounting) {
    tl::Object& hidden = w.create("Hidden Panel");
    tl::Text& counting = label("Counting", &hidden);
    // Only the parent is switched off; the label's own flag is untouched. The wallet therefore has
    // to look at the whole hierarchy, not just at the label.
    hidden.setActive(false);
    wallet.coinsTextWithCountingAnim = {tl::Ref<tl::Text>(counting)};
    w.frame();
    wallet.AddCoins(300);
    EXPECT_EQ(counting.text(), "300");
    // No counter was added, which shows that the 300 was written straight to the label.
    EXPECT_EQ(counting.object().get<CoinCounter>(), nullptr);
    EXPECT_EQ(countLines(w, "Not Active in hierarchy"), 1);
}

TEST_F(ShellServices, RemoveCoinsTakesOnlyWhatTheBalanceHolds) {
    struct Case {
        int balance, coins;
        bool taken;
    };
    // An exact balance is enough: 50 - 50 is taken and leaves 0. With 30 against 50 nothing is
    // taken, not even the 30 that are there.
    const Case cases[] = {{30, 50, false}, {80, 50, true}, {50, 50, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.coins));
        // Hides the fixture's w, as wallet below hides the fixture's wallet. Each case gets its
        // own world, so no balance, listener or label carries over from the case before.
        tl::World w(tl::WorldOptions::quiet());
        w.prefs().setInt("TotalGems", c.balance);
        Quarnel::CoinManager& runner = w.create("Runner Wallet").add<Quarnel::CoinManager>();
        CoinManager& wallet = w.create("Shell Wallet").add<CoinManager>();
        tl::Text& instant = w.create("Instant").add<tl::Text>("?");
        tl::Text& counting = w.create("Counting").add<tl::Text>("?");
        tl::Object& floatingObject = w.create("Floating");
        floatingObject.add<tl::Text>("");
        auto& floating = floatingObject.add<AdsPackage::AnimateText>();
        // Starts hidden, so finding it active later proves that the wallet switched it on.
        floatingObject.setActive(false);
        wallet.coinsTextArray = {tl::Ref<tl::Text>(instant)};
        wallet.coinsTextWithCountingAnim = {tl::Ref<tl::Text>(counting)};
        wallet.animatedText = tl::Ref<AdsPackage::AnimateText>(floating);
        std::vector<int> before;
        wallet.OnCoinsUpgrade.add([&](int old) { before.push_back(old); });
        w.frame();

        wallet.RemoveCoins(c.coins);
        const int left = c.taken ? c.balance - c.coins : c.balance;
        // The default of -1 tells a missing key from a stored 0, which matters for 50 - 50.
        EXPECT_EQ(w.prefs().getInt("TotalGems", -1), left);
        EXPECT_EQ(runner.Coins(), left);
        EXPECT_EQ(instant.text(), std::to_string(left));
        if (c.taken) {
            // One frame is enough to catch a count down: going from 80 to 30 in small steps, the
            // label would still be above 30 after it.
            w.frame();
            EXPECT_EQ(before, std::vector<int>{c.balance});
            EXPECT_EQ(counting.text(), std::to_string(left)) << "no counting down";
            EXPECT_TRUE(floatingObject.activeSelf());
            EXPECT_EQ(floatingObject.get<tl::Text>()->text(), "-" + std::to_string(c.coins));
        } else {
            EXPECT_TRUE(before.empty());
            EXPECT_FALSE(floatingObject.activeSelf());
        }
    }
}

TEST_F(ShellServices, RemoveCoinsRefusesANegativeAmount) {
    prefs.setInt("TotalGems", 10);
    w.frame();
    // A balance check alone would let this through, since 10 is more than -5, and 10 - (-5) would
    // raise the balance to 15.
    wallet.RemoveCoins(-5);
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 10);
}

TEST_F(ShellServices, HasCoinsPlaysTheFailureSoundOnlyWhenAskedAndShort) {
    struct Case {
        int balance, coins;
        bool playSound, has, sound;
    };
    const Case cases[] = {{99, 100, true, false, true},
                          {100, 100, true, true, false},
                          {10, 100, false, false, false}};
    w.frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " for " + std::to_string(c.coins));
        // No frame runs between the cases, so the failure sound of the first one would otherwise
        // still be playing and be counted in the second.
        sound.eventAudioSource->stop();
        // Written past the wallet after its first frame, so hasCoins() must answer from the store
        // and not from a balance remembered at the start.
        prefs.setInt("TotalGems", c.balance);
        // Keeps the count of log lines below to this case alone.
        w.log().clearRecent();
        EXPECT_EQ(wallet.hasCoins(c.coins, c.playSound), c.has);
        EXPECT_EQ(voicesPlaying(w, failureClip), c.sound ? 1 : 0);
        EXPECT_EQ(countLines(w, "total Coins are : " + std::to_string(c.balance)), 1);
    }
}

TEST_F(ShellServices, BothWalletsShareOneBalance) {
    prefs.setInt("TotalGems", 10);
    Quarnel::CoinManager& runner = w.create("Runner Wallet").add<Quarnel::CoinManager>();
    w.frame();
    ASSERT_EQ(runner.Coins(), 10);

    // The balance runs 10, 50, 55, 35, 5, with the two wallets taking turns. No frame runs in
    // between, so a change made through one must be visible through the other as soon as the call
    // returns.
    wallet.AddCoins(40);
    EXPECT_EQ(runner.Coins(), 50) << "the runner's cached balance is read again";
    runner.AddCoins(5);
    EXPECT_EQ(wallet.getTotalCoins(), 55);
    wallet.RemoveCoins(20);
    EXPECT_EQ(runner.Coins(), 35);
    runner.RemoveCoins(30);
    EXPECT_EQ(wallet.getTotalCoins(), 5);
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 5);
}

TEST_F(ShellServices, CoinCounterMakesItsOwnSilentlyStartingPlayer) {
    tl::Object& o = w.create("Coins Label");
    tl::Text& text = o.add<tl::Text>("0");
    CoinCounter& counter = o.add<CoinCounter>();
    w.frame();
    EXPECT_EQ(counter.text.get(), &text);
    ASSERT_NE(counter.audioSource.get(), nullptr);
    EXPECT_FALSE(counter.audioSource->playOnStart);
    EXPECT_FALSE(counter.audioSource->isPlaying());
    // The clip comes from the shared settings, which the fixture filled before this counter was
    // added.
    EXPECT_EQ(counter.audioSource->clip, countingClip);

    counter.playCountingAnimation(0, 3, 0);  // a step that would never arrive
    // Five frames leave room to pass 1, 2 and 3 one at a time, so the check holds whether the
    // counter steps by 1 or jumps to the end.
    w.runFrames(5);
    EXPECT_EQ(text.text(), "3");
    EXPECT_FALSE(counter.playAnimation);
}

TEST_F(ShellServices, SoundPlayerMakesTwoChannelsAndAppliesTheSoundSwitch) {
    w.frame();
    auto players = sound.object().getAll<tl::AudioPlayer>();
    ASSERT_EQ(players.size(), 2u);
    // The order is part of the contract: the first player on the object is for clicks, the second
    // for events. Only the click channel is expected to have its clip assigned up front.
    EXPECT_EQ(sound.buttonClickAudioSource.get(), players[0]);
    EXPECT_EQ(sound.eventAudioSource.get(), players[1]);
    for (const tl::AudioPlayer* p : players) {
        EXPECT_FALSE(p->loop);
        EXPECT_FALSE(p->playOnStart);
        EXPECT_FALSE(p->isPlaying());
    }
    EXPECT_EQ(players[0]->clip, clickClip);

    // The first number is the stored switch, with -1 for an absent key. Absent counts as on, and
    // of the stored values tried only 1 does: 7 mutes just as 0 does.
    const std::pair<int, float> switches[] = {{-1, 1}, {1, 1}, {0, 0}, {7, 0}};
    for (const auto& [stored, volume] : switches) {
        tl::World run;
        if (stored >= 0) run.prefs().setInt("SoundToggle", stored);
        // Neither of the expected volumes, so both 1 and 0 must have been written by the sound
        // player and can't be left over from the start.
        run.audio().setMasterVolume(0.5f);
        run.create("Shell Sound").add<SoundManager>();
        run.frame();
        EXPECT_EQ(run.audio().masterVolume(), volume) << "SoundToggle " << stored;
    }
}

TEST_F(ShellServices, AClickWhileTheLastOneSoundsStartsItAgain) {
    w.frame();
    tl::AudioPlayer& click = *sound.buttonClickAudioSource;
    sound.playButtonClickSound();
    w.runFrames(10);
    ASSERT_TRUE(click.isPlaying());
    EXPECT_GT(click.time(), 0.1);
    // This total keeps growing as voices start, so it shows that the second click began a new
    // voice, while voicesPlaying() shows that only one is left.
    const auto started = w.audio().voicesStarted();

    sound.playButtonClickSound();
    EXPECT_TRUE(click.isPlaying());
    // No frame has run since the second click, so the position is exactly 0 and comparing without
    // a tolerance is sound.
    EXPECT_EQ(click.time(), 0.0) << "from its beginning";
    EXPECT_EQ(w.audio().voicesStarted(), started + 1);
    EXPECT_EQ(voicesPlaying(w, clickClip), 1) << "the old click is gone";
}

TEST_F(ShellServices, EventSoundsOverlap) {
    w.frame();
    auto chime = tl::AudioClip::makeSilent("chime", 1);
    sound.PlayClip(chime);
    w.frame();
    // Unlike a second click, this must not cut off the first chime, which is still playing one
    // frame later.
    sound.PlayClip(chime);
    EXPECT_EQ(voicesPlaying(w, chime), 2);
    sound.PlayClip(nullptr);  // settings without that sound: nothing plays, nothing breaks
    // Counts voices of every clip, so anything started by the null call would make it 3.
    EXPECT_EQ(w.audio().activeVoices().size(), 2u);
}

namespace {

// A welcome dialog with its text and the component that drives it. It only holds references into
// the world, so the world must outlive it. The members are initialised in the order they are
// declared, and dialog must come first because text is created as its child. Set the component's
// options before the next frame, since that is when it decides whether to open the dialog.
struct BonusScene {
    explicit BonusScene(tl::World& w)
        : dialog(w.create("Welcome Dialog")),
          text(w.create("Welcome Text", &dialog).add<tl::Text>("")),
          bonus(w.create("Welcome").add<AdsPackage::WelcomeBonus>()) {
        // Closed to begin with, so an open dialog is the component's doing.
        dialog.setActive(false);
        bonus.welcomeBonusDialog = tl::Ref<tl::Object>(dialog);
        bonus.WelcomeBonusDialogText = tl::Ref<tl::Text>(text);
    }
    tl::Object& dialog;
    tl::Text& text;
    AdsPackage::WelcomeBonus& bonus;
};

}  // namespace

TEST(ShellWelcomeBonus, OpensOnlyWhereOfferedAndNotYetClaimed) {
    struct Case {
        const char* what;
        bool offered;
        int claimed;  // -1: absent
        bool opens;
    };
    const Case cases[] = {{"fresh install", true, -1, true},
                          {"claimed", true, 1, false},
                          {"stored 0", true, 0, true},
                          {"not offered here", false, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tl::World w;
        // A negative value leaves the key out, as on a fresh install. A stored 0 is expected to
        // behave the same way.
        if (c.claimed >= 0) w.prefs().setInt("WelcomeBonusClaimed", c.claimed);
        BonusScene scene(w);
        scene.bonus.showWelcomeBonus = c.offered;
        w.frame();
        EXPECT_EQ(scene.dialog.activeSelf(), c.opens);
        if (c.opens) {
            // Neither the wording nor the gift was set by the test, so this pins the defaults,
            // including the space before the line break and the 500 coins.
            EXPECT_EQ(scene.text.text(), "Welcome! \nClaim your welcome bonus of 500 coins");
        }
    }
}

TEST(ShellWelcomeBonus, EveryCoinsMarkInTheWordingShowsTheGift) {
    tl::World w;
    BonusScene scene(w);
    scene.bonus.showWelcomeBonus = true;
    scene.bonus.coinsGiftOnWelcome = 75;
    // Only the bracketed mark is replaced, at both places. The plain word after the first one
    // stays, giving "75 coins!".
    scene.bonus.welcomeBonusWording = "[coins] coins! Yes, [coins].";
    w.frame();
    EXPECT_EQ(scene.text.text(), "75 coins! Yes, 75.");
}

TEST(ShellWelcomeBonus, ClaimingPaysOncePerInstall) {
    tl::World w;
    w.prefs().setInt("TotalGems", 20);
    Quarnel::CoinManager& runner = w.create("Runner Wallet").add<Quarnel::CoinManager>();
    CoinManager& wallet = w.create("Shell Wallet").add<CoinManager>();
    std::vector<int> before;
    // Listens on the shell wallet so the test can tell a payment made through it from one written
    // straight to the store; both would leave 520.
    wallet.OnCoinsUpgrade.add([&](int old) { before.push_back(old); });
    BonusScene scene(w);
    scene.bonus.showWelcomeBonus = true;
    w.frame();
    ASSERT_TRUE(scene.dialog.activeSelf());

    scene.bonus.ClaimWelcomeBonus();
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), 520);
    EXPECT_EQ(runner.Coins(), 520);
    EXPECT_EQ(before, std::vector<int>{20}) << "paid through the shell wallet";
    EXPECT_FALSE(scene.dialog.activeSelf());
    EXPECT_EQ(w.prefs().getInt("WelcomeBonusClaimed", 0), 1);

    // Calls the handler directly although the dialog is closed, so it is the claim itself that
    // must refuse, not just the missing button.
    scene.bonus.ClaimWelcomeBonus();
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), 520) << "a second claim pays nothing";

    // The next start of the scene offers nothing.
    BonusScene again(w);
    // A second component in the same world, started by the next frame with the claim already
    // stored. It has its own dialog, so the first scene's closed one can't be mistaken for it.
    again.bonus.showWelcomeBonus = true;
    w.frame();
    EXPECT_FALSE(again.dialog.activeSelf());
}

TEST(ShellWelcomeBonus, WithoutAShellWalletTheGiftStillReachesTheBalance) {
    tl::World w;
    w.prefs().setInt("TotalGems", 5);
    BonusScene scene(w);
    w.frame();
    // The world holds neither kind of wallet, so the 500 must be added to the stored 5 directly.
    // The claim is still recorded as made.
    scene.bonus.ClaimWelcomeBonus();
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), 505);
    EXPECT_EQ(w.prefs().getInt("WelcomeBonusClaimed", 0), 1);
}

TEST(ShellWelcomeBonus, AGiftOnABalanceNearTheLimitStopsAtIt) {
    tl::World w;
    // Only 100 below the largest int, so adding 500 plainly would overflow by 400. The gift is cut
    // to what fits.
    w.prefs().setInt("TotalGems", std::numeric_limits<int>::max() - 100);
    BonusScene scene(w);
    w.frame();
    scene.bonus.ClaimWelcomeBonus();
    EXPECT_EQ(w.prefs().getInt("TotalGems", 0), std::numeric_limits<int>::max());
}

namespace {

class ShellRatePrompt : public ::testing::Test {
  protected:
    ShellRatePrompt() {
        w.app().setIdentifier("com.trunkline.test");
        // The prompt is made from a template, which carries the button handler, so each copy
        // opened by the dialog component has its own.
        rate.rateUsDialogTemplate =
            tl::Ref<tl::Object>(w.makeTemplate("Rate Prompt", [](tl::Object& root) {
                root.add<AdsPackage::RateDialogButtonHandler>();
            }));
        // Runs the component's first frame here, so tests can call it straight away.
        w.frame();
    }
    // An absent key reads as 0, just as a stored 0 does.
    int count() { return w.prefs().getInt("RateUsDialogCount", 0); }
    int promptsOpen() {
        int n = 0;
        // An open prompt is recognised as a top-level object carrying the template's name plus
        // "(Clone)". Renaming the template in the constructor would make this count 0 for good.
        for (tl::Object* root : w.sceneRoots()) n += root->name() == "Rate Prompt(Clone)" ? 1 : 0;
        return n;
    }

    shelltest::TempResources resources;
    tl::World w;
    AdsPackage::RateUsDialog& rate = w.create("Rate Us").add<AdsPackage::RateUsDialog>();
};

}  // namespace

TEST_F(ShellRatePrompt, TheCounterOpensThePromptAtTwo) {
    struct Case {
        const char* what;
        int stored;  // -100: absent
        bool won;
        int after;
        bool opens;
    };
    // A win adds 1 and a loss takes 1 away, also below zero. Reaching 2 or more opens the prompt
    // and sets the counter back to 0: 1 + 1 = 2 opens, and so does 5 + 1 = 6, while -2 + 1 = -1
    // does not.
    const Case cases[] = {{"1 and a win", 1, true, 0, true},
                          {"0 and a win", 0, true, 1, false},
                          {"absent and a win", -100, true, 1, false},
                          {"0 and a loss", 0, false, -1, false},
                          {"absent and a loss", -100, false, -1, false},
                          {"-2 after rating, and a win", -2, true, -1, false},
                          {"5 and a win", 5, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.prefs().deleteKey("RateUsDialogCount");
        if (c.stored != -100) w.prefs().setInt("RateUsDialogCount", c.stored);
        // Prompts opened by earlier cases are never closed here, so only the difference is
        // compared.
        const int before = promptsOpen();
        w.log().clearRecent();
        if (c.won)
            rate.addRateUsCount();
        else
            rate.subtractRateUsCount();
        EXPECT_EQ(count(), c.after);
        EXPECT_EQ(promptsOpen() - before, c.opens ? 1 : 0);
        EXPECT_EQ(countLines(w, c.won ? "Add Rate Us Count" : "Subtract Rate Us Count"), 1);
    }
    EXPECT_EQ(AdsPackage::RateUsDialog::Instance(), &rate);
}

TEST_F(ShellRatePrompt, RateOpensTheStorePageAndNotNowClosesThePrompt) {
    SoundManager& sound = w.create("Shell Sound").add<SoundManager>();
    auto click = tl::AudioClip::makeSilent("click", 1);
    // Set before the next frame, in which the newly added sound player starts up.
    GameSettings::Instance().SetButtonClickSound(click);
    // One short of the threshold, so a single win opens the prompt.
    w.prefs().setInt("RateUsDialogCount", 1);
    rate.addRateUsCount();
    w.frame();
    tl::Object* prompt = rate.rateUsDialog.get();
    ASSERT_NE(prompt, nullptr);
    auto* buttons = prompt->get<AdsPackage::RateDialogButtonHandler>();
    ASSERT_NE(buttons, nullptr);

    buttons->rateUsButtonClicked();
    // After a rating the counter starts below zero, so it takes four wins in a row to reach 2
    // again: -1, 0, 1, 2.
    EXPECT_EQ(count(), -2);
    ASSERT_FALSE(w.app().openedLinks().empty());
    // The link is built from the identifier given to the app in the fixture.
    EXPECT_EQ(w.app().openedLinks().back(), "market://details?id=com.trunkline.test");
    EXPECT_TRUE(sound.buttonClickAudioSource->isPlaying());
    // Gives a removal that takes effect with the frame the chance to happen, so that finding the
    // prompt still up means something.
    w.frame();
    EXPECT_TRUE(rate.rateUsDialog) << "the prompt stays up";

    buttons->notNowButtonClicked();
    w.frame();
    // The reference turns empty once the prompt's object is gone, so no dangling pointer is left
    // behind.
    EXPECT_FALSE(rate.rateUsDialog);
    EXPECT_EQ(promptsOpen(), 0);
}
