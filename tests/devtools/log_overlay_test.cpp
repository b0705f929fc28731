// The on-screen logs: what reaches the label, in which colour, and how long it may grow.
#include <gtest/gtest.h>

#include <string>

#include "devtools/console_log_handler.h"
#include "devtools/log_overlay_switch.h"
#include "devtools/plain_console_log_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace {

// Two overlays of different classes listen to the same world log, each writing to its own label,
// so one logged line can be checked against both. They share the name ConsoleLogHandler and differ
// by namespace: the AdsPackage one colours errors and can show traces, the global one writes bare
// messages.
class LogOverlay : public ::testing::Test {
  protected:
    LogOverlay() {
        w.log().setEcho(false);
        overlay.textBox = tl::Ref<tl::Text>(label);
        plain.textBox = tl::Ref<tl::Text>(plainLabel);
    }
    tl::World w{tl::WorldOptions::quiet()};
    tl::Text& label = w.create("LogText").add<tl::Text>();
    tl::Text& plainLabel = w.create("PlainLogText").add<tl::Text>();
    AdsPackage::ConsoleLogHandler& overlay =
        w.create("Overlay").add<AdsPackage::ConsoleLogHandler>();
    ConsoleLogHandler& plain = w.create("Plain Overlay").add<ConsoleLogHandler>();
};

}  // namespace

// The labels are checked straight after the warning, then once more as a whole, so a warning that
// arrived late would show too. Each accepted message ends in a newline, and the red tags go inside
// that newline.
TEST_F(LogOverlay, WarningsNeverReachEitherOverlayAndErrorsShowInRed) {
    tl::logWarning("careful");
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(plainLabel.text(), "");
    tl::logDebug("hello");
    tl::logError("broken");
    EXPECT_EQ(label.text(), "hello\n<color=red>broken</color>\n");
    EXPECT_EQ(plainLabel.text(), "hello\nbroken\n");
}

TEST_F(LogOverlay, AssertsAndExceptionsShowOnlyThroughTheirTrace) {
    overlay.toggleStackTrace(true);
    // Written to the log directly because this call takes the trace as an argument, which gives a
    // fixed text to compare. The first overlay leaves out the message and shows the trace; the
    // plain one does the opposite.
    w.log().write(tl::LogLevel::Assert, "asserted", "at frame one");
    w.log().write(tl::LogLevel::Exception, "thrown", "at frame two");
    EXPECT_EQ(label.text(), "at frame one\nat frame two\n");
    EXPECT_EQ(plainLabel.text(), "asserted\nthrown\n");
}

TEST_F(LogOverlay, ErrorsCarryABacktraceWhenTracesAreOn) {
    overlay.toggleStackTrace(true);
    tl::logError("with trace");
    const std::string& text = label.text();
    // rfind with position 0 can only match at the start, so this asks whether the text begins with
    // the message line.
    ASSERT_EQ(text.rfind("<color=red>with trace</color>\n", 0), 0u);
    // Something past the message line: the symbolised frames of the caller.
    EXPECT_GT(text.size(), std::string("<color=red>with trace</color>\n\n").size());
}

TEST_F(LogOverlay, SwitchedOffOrClearedTheLabelStaysEmpty) {
    overlay.toggleLogStatus(false);
    tl::logDebug("unseen");
    EXPECT_EQ(label.text(), "");
    overlay.toggleLogStatus(true);
    // Gives both labels something to lose, since clearing a label that is already empty would
    // prove nothing.
    tl::logDebug("seen");
    overlay.clearTextArea();
    plain.clearTextArea();
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(plainLabel.text(), "");
}

// The limit is strict: 9999 letters and a newline make 10000 and are kept whole. The empty message
// adds one newline, 10001 in all, and the label is cut to its last 8000 characters, 7998 letters
// and the two newlines. The plain overlay cuts to the same length.
TEST_F(LogOverlay, PastTenThousandCharactersTheLabelKeepsTheLastEightThousand) {
    const std::string line(9999, 'a');  // with its newline exactly 10 000
    tl::logDebug(line);
    EXPECT_EQ(label.text().size(), 10000u);
    tl::logDebug("");  // one more character: 10 001
    ASSERT_EQ(label.text().size(), 8000u);
    EXPECT_EQ(label.text(), std::string(7998, 'a') + "\n\n");
    EXPECT_EQ(plainLabel.text().size(), 8000u);
}

// Deactivating the object stops it listening at once, with no frame in between. What was logged
// meanwhile is not caught up on when it returns.
TEST_F(LogOverlay, ADisabledOverlayHearsNothing) {
    overlay.object().setActive(false);
    tl::logDebug("while away");
    EXPECT_EQ(label.text(), "");
    overlay.object().setActive(true);
    tl::logDebug("back");
    EXPECT_EQ(label.text(), "back\n");
}

TEST_F(LogOverlay, BackquoteShowsAndHidesThePanelAndTogglesKeepTheirCaptions) {
    tl::Object& panel = w.create("LogPanel");
    tl::Text& logCaption = w.create("LogToggle").add<tl::Text>();
    auto& overlaySwitch = w.create("Switch").add<AdsPackage::LogOverlaySwitch>();
    overlaySwitch.panel = tl::Ref<tl::Object>(panel);
    overlaySwitch.handler = tl::Ref<AdsPackage::ConsoleLogHandler>(overlay);
    overlaySwitch.logCaption = tl::Ref<tl::Text>(logCaption);
    // Hidden first, so that the first press has to show it. The frame after this also fills in the
    // caption from the handler's state.
    panel.setActive(false);
    w.frame();
    EXPECT_EQ(logCaption.text(), "Log: On");
    w.input().queueKeyDown(tl::Key::Backquote);
    w.input().queueKeyUp(tl::Key::Backquote);
    // The three frames leave room for the queued press and release to be seen one after the other.
    // The key must flip the panel once per press; counted twice, the press would leave it hidden
    // again.
    for (int i = 0; i < 3; ++i) w.frame();
    EXPECT_TRUE(panel.activeSelf());
    w.input().queueKeyDown(tl::Key::Backquote);
    w.input().queueKeyUp(tl::Key::Backquote);
    for (int i = 0; i < 3; ++i) w.frame();
    EXPECT_FALSE(panel.activeSelf());
    // Called directly, with no frame after it, so the handler and the caption must both change
    // inside the call.
    overlaySwitch.flipLog();
    EXPECT_FALSE(overlay.printLog);
    EXPECT_EQ(logCaption.text(), "Log: Off");
}
