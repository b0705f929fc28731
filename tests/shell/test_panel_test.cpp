// The main menu's test panel: shown only in a test build, and what its three buttons do to
// the store and to both wallets.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"
#include "services/coin_manager.h"
#include "shell/coin_manager.h"
#include "shell/main_menu_button_handler.h"

using AdsPackage::MainMenuButtonHandler;

namespace {

class TestPanel : public ::testing::Test {
  protected:
    // Runs a frame first, because the list holds the buttons drawn in that frame. A changed flag
    // therefore shows in the next call. The labels come in drawing order.
    std::vector<std::string> panelButtons() {
        w.frame();
        std::vector<std::string> labels;
        for (const tl::Gui::ButtonItem& b : w.ui().gui().buttons()) labels.push_back(b.label);
        return labels;
    }

    // Must stay the first member: the store, both wallets and the menu are all taken from it.
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    Quarnel::CoinManager& runnerWallet = w.create("Runner Wallet").add<Quarnel::CoinManager>();
    AdsPackage::CoinManager& shellWallet = w.create("Shell Wallet").add<AdsPackage::CoinManager>();
    MainMenuButtonHandler& menu = w.create("Main Menu").add<MainMenuButtonHandler>();
};

}  // namespace

TEST_F(TestPanel, AbsentWithoutTheTestBuildFlagAndStackedInOrderWithIt) {
    EXPECT_TRUE(panelButtons().empty());
    // Switched on after a frame has already run, so the menu has to check the flag while running
    // and not just at its start.
    w.app().setTestBuild(true);
    EXPECT_EQ(panelButtons(),
              (std::vector<std::string>{"Delete Pref", "Coins Gift", "Unlock Levels"}));
}

TEST_F(TestPanel, CoinsGiftStopsAtTheIntegerLimitAndTheRunnerWalletFollows) {
    // Leaves room for 10 more coins, far less than the gift of 1000000, so a plain addition would
    // overflow.
    const int nearLimit = std::numeric_limits<int>::max() - 10;
    prefs.setInt("TotalGems", nearLimit);
    w.frame();
    menu.giftCoins();
    EXPECT_EQ(prefs.getInt("TotalGems", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(runnerWallet.Coins(), std::numeric_limits<int>::max());

    prefs.setInt("TotalGems", 5);
    // The store was just written past the wallet, which still remembers the limit from the first
    // gift. Reading it again lets the second gift start from 5, giving 1000005.
    runnerWallet.UpdateCoins();
    menu.giftCoins();
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1000005);
    EXPECT_EQ(runnerWallet.Coins(), 1000005);
}

TEST_F(TestPanel, DeletePrefEmptiesTheStoreAndLeavesItUsable) {
    prefs.setInt("TotalGems", 700);
    prefs.setInt("ImageName", 4);
    w.frame();
    menu.deletePrefs();
    EXPECT_FALSE(prefs.hasKey("ImageName"));
    // No frame has run since the delete, so the wallet's remembered 700 must be dropped within the
    // call itself.
    EXPECT_EQ(runnerWallet.Coins(), 0);
    // The store takes writes again at once, and the wallets work on it.
    menu.giftCoins();
    // Exactly the gift: the 700 from before the delete must not come back through a remembered
    // balance.
    EXPECT_EQ(prefs.getInt("TotalGems", 0), 1000000);
    EXPECT_EQ(runnerWallet.Coins(), 1000000);
    prefs.setInt("ImageName", 1);
    EXPECT_EQ(prefs.getInt("ImageName", 0), 1);
}

TEST_F(TestPanel, UnlockLevelsOpensEveryStoredLevel) {
    menu.unlockLevels();
    // With no level total stored, 10 levels are opened.
    EXPECT_EQ(prefs.getInt("UnlockedLevelsCount", 0), 10);
    prefs.setInt("TotalLevels", 7);
    menu.unlockLevels();
    // The stored total replaces the earlier 10, so the count can also go down.
    EXPECT_EQ(prefs.getInt("UnlockedLevelsCount", 0), 7);
}
