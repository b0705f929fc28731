// The driving controls through the program: what a script holds shows in the summary, the
// on-screen pedal and the keyboard together.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_run.h"

namespace {

// Each test plays input scripts against a scene and reads fields from the summary string that
// comes back. One run quits with the gas pedal and the left key still held, the next with the
// brake let go, and the last stays in the main menu.
class DriveControlsScript : public testsupport::ScriptedRun {};

}  // namespace

TEST_F(DriveControlsScript, TheHeldPedalAndKeyShowInTheSummary) {
    const std::string held = play("GamePlay",
                                  "?ObjectiveOkButton click ObjectiveOkButton\n"
                                  "+0.5 press GasButton\n"
                                  "+0 keydown Left\n"
                                  "+1 quit\n",
                                  20);
    EXPECT_EQ(text(held, "drive_input"), "\"gas+left\"") << held;
    EXPECT_LT(number(held, "steering"), -5) << "the wheels turned to the left";
    EXPECT_GT(number(held, "vehicle_speed"), 0);

    // The brake comes up half a second after it goes down and no steering key is touched, so the
    // field is back to an empty quoted string and the wheels stand exactly straight.
    const std::string letGo = play("GamePlay",
                                   "?ObjectiveOkButton click ObjectiveOkButton\n"
                                   "+0.5 press BrakeButton\n"
                                   "+0.5 release BrakeButton\n"
                                   "+1 quit\n",
                                   20);
    EXPECT_EQ(text(letGo, "drive_input"), "\"\"") << letGo;
    EXPECT_EQ(number(letGo, "steering"), 0);
}

TEST_F(DriveControlsScript, OutsideALevelTheFieldsAreEmpty) {
    const std::string s = play("MainMenu", "+0.5 quit\n", 5);
    EXPECT_EQ(text(s, "drive_input"), "\"\"") << s;
    EXPECT_EQ(number(s, "steering"), 0);
}
