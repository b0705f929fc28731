// The runner's wallet: the cached balance, what reaches "TotalGems", its event, re-reading
// after outside writes, and the one wallet that survives scene reloads.
#include "services/coin_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

using Quarnel::CoinManager;

namespace {

// The listener records each balance the wallet raises, in order. The world must stay declared
// before the store and the wallet, because both are initialised from it and members are built in
// order of declaration.
class CoinManagerTest : public ::testing::Test {
  protected:
    CoinManagerTest() {
        CoinManager::CoinsUpdated().add([this](int coins) { raised.push_back(coins); });
    }
    // The wallet's first frame, which reads the stored balance.
    CoinManager& start() {
        // Call this after storing a balance or changing initialCoins; until this frame the wallet
        // has not read either.
        w.frame();
        return wallet;
    }

    tl::World w;
    tl::PrefsStore& prefs = w.prefs();
    CoinManager& wallet = w.create("Wallet").add<CoinManager>();
    std::vector<int> raised;
};

TEST(CoinManagerFreshInstall, AssumesInitialCoinsAndWritesNothing) {
    for (int initialCoins : {0, 25}) {
        tl::World w;
        std::vector<int> raised;
        CoinManager::CoinsUpdated().add([&](int coins) { raised.push_back(coins); });
        CoinManager& wallet = w.create("Wallet").add<CoinManager>();
        // Set before the first frame, when the wallet decides between a stored balance and this
        // one.
        wallet.initialCoins = initialCoins;
        w.frame();
        EXPECT_EQ(CoinManager::Instance(), &wallet);
        EXPECT_EQ(wallet.Coins(), initialCoins);
        // The starting balance lives only in memory, and taking it up is not a change, so no event
        // is raised either.
        EXPECT_FALSE(w.prefs().hasKey("TotalGems")) << initialCoins;
        EXPECT_TRUE(raised.empty());
    }
}

TEST_F(CoinManagerTest, AddCoinsStoresTheNewBalanceAndRaisesItOnce) {
    prefs.setInt("TotalGems", 10);
    wallet.initialCoins = 99;  // a stored balance wins over the initial one
    start();
    ASSERT_EQ(wallet.Coins(), 10);

    wallet.AddCoins(1);
    EXPECT_EQ(wallet.Coins(), 11);
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 11);
    // The event carries the new balance, 11, not the amount added.
    EXPECT_EQ(raised, (std::vector<int>{11}));
}

TEST_F(CoinManagerTest, RemoveCoinsMayLeaveTheBalanceNegative) {
    prefs.setInt("TotalGems", 3);
    start();
    // There is no floor at zero: 3 - 5 is stored and raised as -2, so a caller that must not
    // overspend has to check first.
    wallet.RemoveCoins(5);
    EXPECT_EQ(wallet.Coins(), -2);
    EXPECT_EQ(prefs.getInt("TotalGems", 0), -2);
    EXPECT_EQ(raised, (std::vector<int>{-2}));
}

TEST(CoinManagerLimits, TheBalanceStopsAtTheIntLimitsInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int stored;
        bool add;
        int amount;
        int want;
    };
    // Only the first case stays in range. Removing kMin from 0 would give 2147483648, one more
    // than an int holds, so it stops at kMax. Negative amounts turn the direction round: removing
    // -1 adds, so the upper limit applies, and adding -1 at kMin meets the lower one.
    const Case cases[] = {
        {kMax - 2, true, 1, kMax - 1}, {kMax - 2, true, 5, kMax}, {kMax, true, kMax, kMax},
        {kMin + 2, false, 5, kMin},    {0, false, kMin, kMax},    {kMax, false, -1, kMax},
        {kMin, true, -1, kMin},        {-10, true, kMin, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.add ? " + " : " - ") + std::to_string(c.amount));
        tl::World w;
        w.prefs().setInt("TotalGems", c.stored);
        CoinManager& wallet = w.create("Wallet").add<CoinManager>();
        w.frame();
        if (c.add)
            wallet.AddCoins(c.amount);
        else
            wallet.RemoveCoins(c.amount);
        EXPECT_EQ(wallet.Coins(), c.want);
        // No case expects 0, so the fallback can't pass for a stored balance.
        EXPECT_EQ(w.prefs().getInt("TotalGems", 0), c.want);
    }
}

TEST_F(CoinManagerTest, UpdateCoinsPicksUpOutsideWritesWithoutAnEvent) {
    prefs.setInt("TotalGems", 40);
    start();
    prefs.setInt("TotalGems", prefs.getInt("TotalGems", 0) + 500);  // the shell's wallet
    EXPECT_EQ(wallet.Coins(), 40);                                  // cached until asked to re-read

    wallet.UpdateCoins();
    EXPECT_EQ(wallet.Coins(), 540);
    EXPECT_TRUE(raised.empty());

    // The next change builds on the stored balance, not on the stale one.
    wallet.AddCoins(1);
    // 540 + 1 gives 541; building on the old cached 40 would have stored 41 and lost the outside
    // 500.
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 541);
}

TEST(CoinManagerInstance, ReloadingTheSceneKeepsOneWalletWithItsCachedBalance) {
    tl::World w;
    // The builder makes a wallet on every load, so the reload below produces a second one that
    // must give way to the survivor.
    w.scenes().add("Main", [](tl::World& world) { world.create("Wallet").add<CoinManager>(); });
    ASSERT_TRUE(w.loadSceneNow("Main"));
    w.frame();
    CoinManager* survivor = CoinManager::Instance();
    ASSERT_NE(survivor, nullptr);
    survivor->AddCoins(7);
    w.prefs().setInt("TotalGems", 1000);  // not re-read by a reload

    ASSERT_TRUE(w.loadScene("Main"));
    w.frame();
    w.frame();
    EXPECT_EQ(CoinManager::Instance(), survivor);
    EXPECT_EQ(w.findAll<CoinManager>(true).size(), 1u);
    // Still the cached 7: a wallet that had read the store again would show 1000.
    EXPECT_EQ(survivor->Coins(), 7);
}

}  // namespace
