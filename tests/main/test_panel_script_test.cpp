// The main menu's test panel played through the program: its buttons are clicked by caption,
// and without --test-build the panel never shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_run.h"

namespace {

class TestPanelScript : public testsupport::ScriptedRun {};

}  // namespace

TEST_F(TestPanelScript, CaptionsAreClickedUnderTestBuildAndTheLogOverlayCountsLines) {
    seedInt("TotalGems", 2147483000);
    const std::string run = play("MainMenu",
                                 "?\"Coins Gift\" click \"Coins Gift\"\n"
                                 "+0.5 click \"Unlock Levels\"\n",
                                 3, {"--test-build", "--dev"});
    EXPECT_EQ(number(run, "total_gems"), 2147483647.0) << run;
    EXPECT_EQ(number(run, "unlocked_levels"), 10);
    EXPECT_GT(number(run, "log_lines"), 0);
}

TEST_F(TestPanelScript, WithoutTestBuildThePanelNeverShows) {
    seedInt("TotalGems", 40);
    const std::string run = play("MainMenu", "?\"Coins Gift\" click \"Coins Gift\"\n", 3);
    EXPECT_EQ(number(run, "total_gems"), 40) << run;
    EXPECT_EQ(number(run, "log_lines"), 0) << "no overlay without --dev";
}
