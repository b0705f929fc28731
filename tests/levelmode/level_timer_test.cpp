// The level's countdown: its time texts, the hurry marker of the last ten seconds, the level
// failing when time is up, restarting, pausing and resuming.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "levelmode/game_controller.h"
#include "levelmode/timer.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "tests/shell/shell_test_support.h"

namespace {

// A gameplay scene with a controller (no levels: the tests start the timer themselves), the
// timer with its label and hurry marker, and the scene's first frame behind it.
class LevelTimer : public ::testing::Test {
  protected:
    // Members are initialised before this body runs, so label and hurry already exist here
    // although they are declared further down.
    LevelTimer() {
        timer.TimerText = tl::Ref<tl::Text>(label);
        timer.HurryText = tl::Ref<tl::Object>(hurry);
        w.frame();
    }

    // Runs until `seconds` of game time have passed since the scene's first frame.
    void runUntil(double seconds) {
        while (w.clock().gameTime() < seconds) w.frame();
    }
    bool hurryShown() const { return hurry.activeSelf(); }

    // Declaration order matters: the resources are set up before the world and outlive it, and the
    // references below point into the world, so it has to come before them.
    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    GameController& controller = w.create("Game Controller").add<GameController>();
    Timer& timer = w.create("Timer").add<Timer>();
    // The placeholder matches no expected time text, so a label the timer never wrote fails the
    // text checks.
    tl::Text& label = w.create("Timer Text").add<tl::Text>("--:--");
    tl::Object& hurry = w.create("Hurry");
};

struct FormatCase {
    const char* name;
    float start;
    bool checkPointFormat;
    // Whole one-second steps to let pass before the label is read; 0 checks the text written by
    // the start itself.
    int steps;
    const char* shown;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// LevelTimer is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class TimerTexts : public LevelTimer, public ::testing::WithParamInterface<FormatCase> {};

}  // namespace

TEST_P(TimerTexts, ShowTheTimeLeftInTwoDigitParts) {
    const FormatCase& c = GetParam();
    timer.isCheckPointFormat = c.checkPointFormat;
    timer.StartTimer(c.start);
    // The extra half second puts the reading midway between two steps, so it does not hinge on the
    // exact frame of a step. With 5 steps it reads at 5.5 s, after 65 has become 60.
    runUntil(double(c.steps) + 0.5);
    EXPECT_EQ(label.text(), c.shown);
    if (c.steps > 0) {
        EXPECT_EQ(timer.formatedTime(), c.shown);
    }
}

// 3725 s is 1 h 2 min 5 s: the checkpoint format shows all three parts, the plain one drops the
// hour and shows 02:05, not 62:05. In the last case one step takes 0.5 to -0.5, which must still
// read 00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTexts,
    ::testing::Values(FormatCase{"MinutesAndSeconds", 65, false, 0, "01:05"},
                      FormatCase{"AfterFiveSteps", 65, false, 5, "01:00"},
                      FormatCase{"WithHours", 3725, true, 0, "01:02:05"},
                      FormatCase{"HoursLeftOutWithoutTheCheckpointFormat", 3725, false, 0, "02:05"},
                      FormatCase{"PartsOfASecondTruncated", 9.75f, false, 0, "00:09"},
                      FormatCase{"TimeBelowZeroShowsZero", 0.5f, false, 1, "00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTimer, TheMarkerShowsInTheLastTenSecondsHidesAtOneAndTimeUpFailsTheLevel) {
    runUntil(5.5);  // past the scene's first 5 seconds
    timer.StartTimer(12);
    const double started = w.clock().gameTime();
    std::vector<std::string> texts;
    std::vector<bool> marker;
    for (int step = 1; step <= 12; ++step) {
        // Measured from the start of the count, since the clock already stands past 5.5 s.
        runUntil(started + step + 0.5);
        texts.push_back(label.text());
        marker.push_back(hurryShown());
    }
    const std::vector<std::string> expectedTexts = {"00:11", "00:10", "00:09", "00:08",
                                                    "00:07", "00:06", "00:05", "00:04",
                                                    "00:03", "00:02", "00:01", "00:00"};
    EXPECT_EQ(texts, expectedTexts);
    // Entry 0 is 11 s left. The nine true entries are 10 s down to 2 s, and the marker is gone at
    // 1 s and 0 s.
    const std::vector<bool> expectedMarker = {false, true, true, true, true,  true,
                                              true,  true, true, true, false, false};
    EXPECT_EQ(marker, expectedMarker);
    // The marker stays hidden for two readings but is logged once, so hiding happens on a single
    // step.
    EXPECT_EQ(shelltest::countLines(w, "Hide HurryTrue"), 1);
    EXPECT_EQ(shelltest::countLines(w, "Time's Up . . . . .. . . . .  ."), 1);
    EXPECT_TRUE(controller.levelEnded());
    EXPECT_EQ(GameController::levelCompleteStatus(), LevelCompleteStatus::Fail);

    // The countdown is over: no more steps, and resuming does not bring it back. (The failed
    // level slowed time down; back to full speed to look.)
    w.clock().setTimeScale(1);
    timer.ResumeTimer();
    // Three seconds past the last reading, time enough for more steps if the count had come back.
    runUntil(started + 15.5);
    EXPECT_EQ(label.text(), "00:00");
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 0);
    // Resuming sets the running state even at zero, so isRunning does not tell whether steps are
    // still due.
    EXPECT_TRUE(timer.isRunning());
}

TEST_F(LevelTimer, NoMarkerInTheScenesFirstFiveSeconds) {
    timer.StartTimer(8);
    runUntil(4.9);
    EXPECT_FALSE(hurryShown()) << "7 s to 4 s left, but the scene is younger than 5 s";
    // Six steps leave 2 s, the last reading before the marker hides again at 1 s.
    runUntil(6.5);
    EXPECT_TRUE(hurryShown()) << "the first step after 5 s shows it";
}

TEST_F(LevelTimer, StartingAgainWhileCountingKeepsOneStepPerInterval) {
    timer.StartTimer(30);
    runUntil(2.5);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 28);
    timer.StartTimer(30);
    EXPECT_EQ(label.text(), "00:30");
    // Restarted at 2.5 s, the count steps next at 3.5 s. A leftover step from the first start
    // would have come at about 3 s and shown 29 here.
    runUntil(3.4);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 30) << "the first step is a full interval away";
    // Steps at about 3.5, 4.5 and 5.5 s give 27; a second chain of steps running alongside would
    // have taken off more.
    runUntil(6.4);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 27);
}

TEST_F(LevelTimer, PauseHoldsTheCountAndResumeWaitsAFullIntervalAgain) {
    timer.StartTimer(20);
    runUntil(1.5);
    timer.PauseTimer();
    EXPECT_FALSE(timer.isRunning());
    runUntil(4.5);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 19);
    timer.ResumeTimer();
    // Resumed at 4.5 s, the next step is due at 5.5 s, so 5.4 and 5.6 s lie on either side of it.
    // Had the half interval been kept, 18 would show from about 5 s.
    runUntil(5.4);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 19) << "the half step before the pause is lost";
    runUntil(5.6);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 18);
    timer.StopTimer();
    timer.MaxTime = 45;
    timer.ResetTimer();
    // Over two seconds pass after the stop, so an unchanged 45 also shows that a reset does not
    // start the count.
    runUntil(8);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 45);
    EXPECT_EQ(label.text(), "00:18") << "a reset changes the time, not the label";
}

TEST_F(LevelTimer, ALostLabelIsReportedOnEveryStepAndTheCountGoesOn) {
    timer.TimerText = {};
    timer.StartTimer(10);
    runUntil(3.5);
    // Three steps, three lines: the start adds none of its own.
    EXPECT_EQ(shelltest::countLines(w, "Timer Text Missing!!!"), 3);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 7);
}

TEST_F(LevelTimer, AnIntervalThatCannotCountIsReplacedByOneSecond) {
    timer.Interval = 0;
    timer.StartTimer(10);
    runUntil(2.5);
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 8);
    // One warning for the whole run, not one for each step.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "interval"), 1);
}
