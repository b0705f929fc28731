// The app's screens walked end to end through the program, as a newcomer would with the
// mouse: from the start into the menu, the garage and a purchase, level selection, gameplay,
// the runner and home again; the loading bar on the way; and the back key on the screens
// before a level.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "tests/support/scripted_run.h"

namespace {

class ShellWalkScript : public testsupport::ScriptedRun {};

}  // namespace

TEST_F(ShellWalkScript, ANewcomerBuysAVehiclePicksALevelRunsAndComesHome) {
    const std::string walk =
        "?WelcomeBonusClaimButton click WelcomeBonusClaimButton\n"  // 500 coins
        "+0.5 click GarageButton\n"                                 // once the dialog has gone
        "?NextCarButton click NextCarButton\n"
        "+0.3 click NextCarButton\n"  // the Rally, 500 coins
        "+0.3 click PurchaseButton\n"
        "?PurchaseYesButton click PurchaseYesButton\n"
        "?PurchaseOkButton click PurchaseOkButton\n"
        "?NextScreenButton click NextScreenButton\n"
        "?LevelModeButton click LevelModeButton\n"
        "?Level3Button click Level3Button\n"
        "?ObjectiveOkButton click ObjectiveOkButton\n"
        "?PauseButton click PauseButton\n"
        "?HomeButton click HomeButton\n"  // gameplay's way home, on the pause screen
        "?RunButton click RunButton\n"
        "?HomeButton click HomeButton\n"  // the runner's way home
        "?RunButton quit\n";
    const std::string s = play("", walk, 60);
    EXPECT_EQ(text(s, "scene"), "\"MainMenu\"") << s;
    EXPECT_EQ(number(s, "total_gems"), 0) << "the bonus paid for the Rally";
    EXPECT_EQ(number(s, "selected_vehicle"), 2);
    EXPECT_EQ(number(s, "selected_level"), 2);
    EXPECT_EQ(number(s, "free_mode"), 0);
    EXPECT_EQ(number(s, "total_levels"), 10);
    EXPECT_EQ(text(s, "welcome_bonus_claimed"), "true");
    EXPECT_EQ(number(s, "time_scale"), 1);
    tl::PrefsStore store;
    ASSERT_TRUE(store.open(prefs().string()));
    EXPECT_TRUE(store.hasKey("UnlockedVehicle2"));
    EXPECT_FALSE(store.hasKey("UnlockedVehicle1"));
}

// The loading scene shows the level selection's build as it happens: the bar and its label
// rise frame by frame, and the screen opens once the last part is built.
TEST_F(ShellWalkScript, FromTheGarageToLevelSelectionTheBarRisesWithTheBuild) {
    const std::string script = "?NextScreenButton click NextScreenButton\n";
    std::vector<std::pair<std::string, std::string>> seen;  // scene, bar label
    for (int frames = 2; frames <= 12; ++frames) {
        const std::string s = play("Garage", script, 10, {"--frames", std::to_string(frames)});
        seen.emplace_back(text(s, "scene"), text(s, "loading_bar"));
    }
    std::vector<int> percents;
    for (const auto& [scene, bar] : seen) {
        if (scene != "\"Loading\"" || bar == "\"\"") continue;
        ASSERT_EQ(bar.back(), '"');
        ASSERT_EQ(bar[bar.size() - 2], '%') << bar;
        percents.push_back(std::stoi(bar.substr(1)));
    }
    ASSERT_GE(percents.size(), 3u) << "the bar shows for as many frames as there are parts";
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);
    EXPECT_EQ(seen.back().first, "\"LevelSelection\"");
    EXPECT_EQ(seen.back().second, "\"\"");
}

// Escape on the screens before a level and in gameplay asks whether to go to the main menu;
// yes goes there.
TEST_F(ShellWalkScript, TheBackKeyBeforeALevelAndInGameplayLeadsToTheMainMenu) {
    for (const char* scene : {"LevelSelection", "Garage", "GamePlay"}) {
        const std::string asked = play(scene, "@0.5 key Escape\n", 1);
        EXPECT_EQ(number(asked, "exit_dialogs"), 1) << scene << ": " << asked;
        EXPECT_NEAR(number(asked, "time_scale"), 0.01, 1e-6) << scene;

        const std::string home =
            play(scene, "@0.5 key Escape\n?ExitYesButton click ExitYesButton\n", 5);
        EXPECT_EQ(text(home, "scene"), "\"MainMenu\"") << scene << ": " << home;
        EXPECT_EQ(number(home, "time_scale"), 1) << scene;
    }
}
