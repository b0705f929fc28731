// Level selection, the garage and the gameplay stand-in through the program, as a person
// clicks them with input scripts: the free-mode gate, choosing a level, buying a vehicle,
// going on with it, and what gameplay shows of the choices.
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/prefs_store.h"
#include "tests/support/scripted_run.h"

namespace {

// Tests that start the program directly in level selection, the garage or gameplay and compare the
// summary after a short run. What one scene hands to the next goes through preferences, so a test
// seeds the keys an earlier scene would have written and reads the ones this scene leaves. Runs
// within a test share those preferences, which lets a second run act as a later visit. The summary
// shows values; storedKey tells whether a key was written at all.
class ShellSelectionScript : public testsupport::ScriptedRun {
  protected:
    // What the run left in the preferences file.
    bool storedKey(const std::string& key) {
        // The store is opened anew on each call, so it shows the file as the latest run left it.
        // Call this after play has returned.
        tl::PrefsStore store;
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot
        // be used in a function that returns bool.
        EXPECT_TRUE(store.open(prefs().string()));
        return store.hasKey(key);
    }
};

// From the garage's first vehicle to vehicle 2 and through its buy dialogs.
const char* kBuyVehicleTwo =
    "?NextCarButton click NextCarButton\n"
    "+0.3 click NextCarButton\n"
    "+0.3 click PurchaseButton\n"
    "?PurchaseYesButton click PurchaseYesButton\n";

}  // namespace

TEST_F(ShellSelectionScript, FreeModeWithFourLevelsDoneShowsTheNoticeAndStays) {
    // One level short of the gate; the next test seeds 5, the first count that passes.
    seedInt("UnlockedLevelsCount", 4);
    const std::string s = play("LevelSelection", "?FreeModeButton click FreeModeButton\n", 2);
    EXPECT_EQ(text(s, "scene"), "\"LevelSelection\"") << s;
    EXPECT_EQ(text(s, "free_mode_notice"), "true");
    EXPECT_EQ(text(s, "free_mode"), "0");
    // Refusing free mode must leave no hand-over behind, not even an empty one, so the key itself
    // has to be missing.
    EXPECT_FALSE(storedKey("SceneToLoad"));

    // The refused click changed nothing in the store, so the second run meets the same notice and
    // can close it.
    const std::string closed = play("LevelSelection",
                                    "?FreeModeButton click FreeModeButton\n"
                                    "?NoticeOkButton click NoticeOkButton\n",
                                    2);
    EXPECT_EQ(text(closed, "free_mode_notice"), "false") << closed;
    EXPECT_EQ(text(closed, "selection_panel"), "\"game_mode\"");
}

TEST_F(ShellSelectionScript, FreeModeWithFiveLevelsDoneHandsOverToGameplay) {
    // Exactly at the limit, so a gate that asked for more than five would fail here.
    seedInt("UnlockedLevelsCount", 5);
    const std::string s = play("LevelSelection", "?FreeModeButton click FreeModeButton\n", 2);
    EXPECT_EQ(text(s, "free_mode"), "1") << s;
    EXPECT_EQ(text(s, "scene_to_load"), "\"GamePlay\"");
    EXPECT_EQ(text(s, "free_mode_notice"), "false");
}

TEST_F(ShellSelectionScript, ChoosingTheThirdLevelStoresIndexTwoAndHandsOverToGameplay) {
    seedInt("SelectedLevel", 7);  // a visit starts from level 0, whatever was stored
    seedInt("FreeMode", 1);
    // This run stops at the level panel, before a level is chosen, to show that opening it already
    // resets both seeded values.
    const std::string panel = play("LevelSelection", "?LevelModeButton click LevelModeButton\n", 2);
    EXPECT_EQ(text(panel, "selection_panel"), "\"levels\"") << panel;
    EXPECT_EQ(text(panel, "selected_level"), "0");
    EXPECT_EQ(text(panel, "free_mode"), "0");
    EXPECT_EQ(text(panel, "total_levels"), "10");

    const std::string s = play("LevelSelection",
                               "?LevelModeButton click LevelModeButton\n"
                               "?Level3Button click Level3Button\n",
                               2);
    // Buttons count from 1 and the stored index from 0, so "Level3Button" gives 2.
    EXPECT_EQ(text(s, "selected_level"), "2") << s;
    EXPECT_EQ(text(s, "scene_to_load"), "\"GamePlay\"");
    EXPECT_EQ(text(s, "free_mode"), "0");
}

TEST_F(ShellSelectionScript, SixHundredCoinsBuyVehicleTwoAndLeaveOneHundred) {
    // Vehicle 2 costs 500, so 600 leaves 100.
    seedInt("TotalGems", 600);
    const std::string s = play(
        "Garage", std::string(kBuyVehicleTwo) + "?PurchaseOkButton click PurchaseOkButton\n", 3);
    EXPECT_EQ(text(s, "garage_vehicle"), "2") << s;
    EXPECT_EQ(text(s, "total_gems"), "100");
    EXPECT_EQ(text(s, "garage_coins"), "\"100\"");
    // True here means the player may go on with the vehicle on show, which needs it to be owned.
    EXPECT_EQ(text(s, "garage_go_on"), "true");
    EXPECT_EQ(text(s, "garage_dialog"), "\"\"");
    EXPECT_TRUE(storedKey("UnlockedVehicle2"));

    // Bought for good: the next visit goes straight on with it.
    const std::string next = play("Garage",
                                  "?NextCarButton click NextCarButton\n"
                                  "+0.3 click NextCarButton\n"
                                  "+0.3 click NextScreenButton\n",
                                  2);
    // Two clicks lead from vehicle 0 to vehicle 2, and this time no purchase step follows. The
    // choice is stored on going on, and the balance below stays at 100.
    EXPECT_EQ(text(next, "selected_vehicle"), "2") << next;
    EXPECT_EQ(text(next, "scene_to_load"), "\"LevelSelection\"");
    EXPECT_EQ(text(next, "total_gems"), "100");
}

TEST_F(ShellSelectionScript, FourHundredCoinsDoNotBuyVehicleTwo) {
    // Below the price of 500, so saying yes leads to the refusal instead of a sale.
    seedInt("TotalGems", 400);
    const std::string s = play("Garage", kBuyVehicleTwo, 3);
    EXPECT_EQ(text(s, "garage_dialog"), "\"not_enough_coins\"") << s;
    EXPECT_EQ(text(s, "total_gems"), "400");
    EXPECT_EQ(text(s, "garage_go_on"), "false");
    EXPECT_FALSE(storedKey("UnlockedVehicle2"));
    // Looking at a vehicle and failing to buy it must not select it either.
    EXPECT_FALSE(storedKey("SelectedVehicle"));
}

TEST_F(ShellSelectionScript, AVideoFromTheNotEnoughCoinsDialogPaysFiftyAndTheVehicleCanBeBought) {
    // Chosen so that one video makes the difference: 460 is under the price of 500, and 460 + 50 =
    // 510 is over it.
    seedInt("TotalGems", 460);
    const std::string watch =
        std::string(kBuyVehicleTwo) + "?WatchForCoinsButton click WatchForCoinsButton\n";
    const std::string paid = play("Garage", watch, 5, {"--ads", "finished"});
    EXPECT_EQ(text(paid, "total_gems"), "510") << paid;
    EXPECT_EQ(text(paid, "garage_coins"), "\"510\"") << "the label follows the stored balance";
    EXPECT_EQ(text(paid, "garage_dialog"), "\"\"") << "the dialog closed for the video";
    // The payment only raises the balance; the vehicle still has to be bought in a step of its
    // own.
    EXPECT_FALSE(storedKey("UnlockedVehicle2"));

    // The garage reads the paid balance again when the player buys.
    const std::string bought = play(
        "Garage", std::string(kBuyVehicleTwo) + "?PurchaseOkButton click PurchaseOkButton\n", 3);
    // Starting from the 510 left by the run before, the price of 500 leaves 10.
    EXPECT_EQ(text(bought, "total_gems"), "10") << bought;
    EXPECT_EQ(text(bought, "garage_go_on"), "true");
    EXPECT_TRUE(storedKey("UnlockedVehicle2"));
}

TEST_F(ShellSelectionScript, ASkippedVideoFromTheNotEnoughCoinsDialogPaysNothing) {
    // The same balance as in the test above, so the outcome of the video is what differs.
    seedInt("TotalGems", 460);
    const std::string s = play(
        "Garage", std::string(kBuyVehicleTwo) + "?WatchForCoinsButton click WatchForCoinsButton\n",
        5, {"--ads", "skipped"});
    EXPECT_EQ(text(s, "total_gems"), "460") << s;
    EXPECT_EQ(text(s, "garage_coins"), "\"460\"");
    // The log line shows that the video was reached and skipped; an unchanged balance alone would
    // also fit a script that never got to the button.
    EXPECT_EQ(logLines(tl::LogLevel::Debug, "ad skipped"), 1);
}

TEST_F(ShellSelectionScript, TextUnderAnUnlockKeyIsNoPurchase) {
    // The key exists but holds text, so a garage that asked only whether the key is there would
    // take the vehicle for owned.
    seedString("UnlockedVehicle1", "yes");
    seedInt("TotalGems", 900);
    const std::string s = play("Garage", "?NextCarButton click NextCarButton\n", 2);
    EXPECT_EQ(text(s, "garage_vehicle"), "1") << s;
    // The vehicle stays locked, and the balance below shows that looking at it took no coins.
    EXPECT_EQ(text(s, "garage_go_on"), "false");
    EXPECT_EQ(text(s, "total_gems"), "900");
}

TEST_F(ShellSelectionScript, PlayTakesTheFreeVehicleStraightToGameplay) {
    const std::string s = play("Garage", "?PlayButton click PlayButton\n", 2);
    EXPECT_EQ(text(s, "selected_vehicle"), "0") << s;
    EXPECT_EQ(text(s, "scene_to_load"), "\"GamePlay\"");
    // The index 0 alone could also stand for no choice made; the key shows that "Play" really
    // stored it.
    EXPECT_TRUE(storedKey("SelectedVehicle"));
}

TEST_F(ShellSelectionScript, GameplayShowsTheChoicesAndLeadsHome) {
    // The seeds stand in for visits to level selection and the garage, since this run opens
    // gameplay directly.
    seedInt("SelectedLevel", 2);
    seedInt("SelectedVehicle", 3);
    const std::string s = play("GamePlay", "", 1);
    EXPECT_EQ(text(s, "level"), "2") << s;
    EXPECT_EQ(text(s, "vehicle"), "\"Bigfoot\"");

    // The home button is waited for after the pause click, as it is reached through the pause.
    const std::string home = play("GamePlay",
                                  "?PauseButton click PauseButton\n"
                                  "?HomeButton click HomeButton\n",
                                  2);
    EXPECT_EQ(text(home, "scene_to_load"), "\"MainMenu\"") << home;
}

TEST_F(ShellSelectionScript, GameplayReadsChoicesThatDoNotFitAsTheFirstOnes) {
    // Two ways for a stored choice not to fit: text where a number belongs, and a number with no
    // vehicle behind it. Both fall back to index 0, which for vehicles is "Scout".
    seedString("SelectedLevel", "level three");
    seedInt("SelectedVehicle", 42);
    const std::string s = play("GamePlay", "", 1);
    EXPECT_EQ(text(s, "level"), "0") << s;
    EXPECT_EQ(text(s, "vehicle"), "\"Scout\"");
    // One warning for each bad value: the fallback is logged, and not repeated while the scene
    // runs.
    EXPECT_EQ(logLines(tl::LogLevel::Warning, "SelectedLevel holds text"), 1);
    EXPECT_EQ(logLines(tl::LogLevel::Warning, "SelectedVehicle is 42"), 1);
}
