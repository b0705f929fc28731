// Input scripts: the line grammar and its errors.
#include "main/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"

using trunkline::parseInputScript;
using trunkline::ScriptLine;

// Feeds script text to the parser and checks the lines, names and error it gives back. A line
// opens with its time: @ for a moment in the run, + for a delay, ? for an element to wait for;
// then comes the action. Lines refer to names by index into one shared list, read through nameOf,
// where index 0 stands for no name. A bad line gives an error and no lines, so the good cases
// check the error first.
TEST(InputScript, ParsesTimesActionsAndComments) {
    const auto r = parseInputScript(
        "# a comment\n"
        "@1.5 tap 960 540\n"
        "\n"
        "+0.25 press 10 20   # trailing comment\n"
        "+0 move 30.5 20\n"
        "+0.1 release 30 20\n"
        "?PauseButton click PauseButton\n"
        "+2 key Escape\n"
        "@10 quit\n");
    ASSERT_EQ(r.error, "");
    // Nine lines of text give seven entries: the comment and the blank line leave none, and the
    // comment after the press is cut off.
    ASSERT_EQ(r.lines.size(), 7u);
    EXPECT_EQ(r.lines[0].when, ScriptLine::When::At);
    EXPECT_DOUBLE_EQ(r.lines[0].seconds, 1.5);
    EXPECT_EQ(r.lines[0].action, ScriptLine::Action::Tap);
    EXPECT_FLOAT_EQ(r.lines[0].x, 960);
    EXPECT_EQ(r.lines[0].lineNumber, 2);
    EXPECT_EQ(r.lines[1].when, ScriptLine::When::After);
    EXPECT_EQ(r.lines[2].action, ScriptLine::Action::Move);
    EXPECT_FLOAT_EQ(r.lines[2].x, 30.5f);
    EXPECT_EQ(r.lines[4].when, ScriptLine::When::WhenActive);
    // The element waited for and the one clicked are separate fields, so a script may wait for one
    // and act on another.
    EXPECT_EQ(r.nameOf(r.lines[4].waitFor), "PauseButton");
    EXPECT_EQ(r.nameOf(r.lines[4].name), "PauseButton");
    EXPECT_EQ(r.lines[5].action, ScriptLine::Action::Key);
    EXPECT_EQ(r.lines[6].action, ScriptLine::Action::Quit);
}

TEST(InputScript, ElementPressesAndHeldKeys) {
    const auto r = parseInputScript(
        "?GasButton press GasButton\n"
        "+2 release GasButton\n"
        "+0 keydown Up\n"
        "+1.5 keyup up\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0].action, ScriptLine::Action::Press);
    EXPECT_EQ(r.nameOf(r.lines[0].name), "GasButton");
    EXPECT_EQ(r.lines[1].action, ScriptLine::Action::Release);
    EXPECT_EQ(r.nameOf(r.lines[1].name), "GasButton");
    EXPECT_EQ(r.lines[2].action, ScriptLine::Action::KeyDown);
    // The name keeps the spelling of the script. The last line's lower-case up is accepted as
    // well, so key names match in either case.
    EXPECT_EQ(r.nameOf(r.lines[2].name), "Up");
    // One name is kept once however many lines use it.
    EXPECT_EQ(r.lines[0].name, r.lines[1].name);
    EXPECT_EQ(r.lines[3].action, ScriptLine::Action::KeyUp);
    // A press by position names no element.
    EXPECT_EQ(parseInputScript("@0 press 5 6\n").lines.at(0).name, 0u);
}

TEST(InputScript, PadAxisAndFingerLines) {
    const auto r = parseInputScript(
        "@1 pad connect\n+0 pad A down\n+0.5 pad a up\n+0 pad start\n+0 pad disconnect\n"
        "+0 axis leftx -0.25\n+0 axis RightTrigger 1\n"
        "+0 finger 1 down GasButton\n+0 finger 2 down 100 200\n+0 finger 2 move 120 200\n"
        "+0 finger 2 up\n+0 finger 10 up 5 6\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.lines.size(), 12u);
    using A = ScriptLine::Action;
    // In the order of the twelve lines above. A button named without down or up, as in pad start,
    // comes out as a tap.
    const A actions[] = {A::PadConnect,    A::PadDown,    A::PadUp,    A::PadTap,
                         A::PadDisconnect, A::Axis,       A::Axis,     A::FingerDown,
                         A::FingerDown,    A::FingerMove, A::FingerUp, A::FingerUp};
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        EXPECT_EQ(r.lines[i].action, actions[i]) << "line " << r.lines[i].lineNumber;
    // One code field carries the button, the axis or the finger number, so it has to be read
    // according to the action checked above.
    EXPECT_EQ(tl::PadButton(r.lines[1].code), tl::PadButton::A);
    EXPECT_EQ(tl::PadButton(r.lines[3].code), tl::PadButton::Start);
    EXPECT_EQ(tl::PadAxis(r.lines[5].code), tl::PadAxis::LeftX);
    EXPECT_FLOAT_EQ(r.lines[5].x, -0.25f);
    EXPECT_EQ(tl::PadAxis(r.lines[6].code), tl::PadAxis::RightTrigger);
    EXPECT_EQ(r.nameOf(r.lines[7].name), "GasButton");
    EXPECT_EQ(r.lines[7].code, 1);
    EXPECT_EQ(r.lines[8].code, 2);
    EXPECT_FLOAT_EQ(r.lines[9].x, 120);
    // x and y alone could not tell an up without a position from one at 0 0, so a flag says which
    // it was.
    EXPECT_FALSE(r.lines[10].hasPlace) << "lifted where it is";
    EXPECT_TRUE(r.lines[11].hasPlace);
    EXPECT_EQ(r.lines[11].code, 10);
}

// Captions with blanks (the test panel's buttons) are named in double quotes.
TEST(InputScript, QuotedNamesKeepTheirBlanks) {
    // Quotes may open in the middle of a word: in the second line they enclose just the blank,
    // which joins both halves into the one name Delete Pref.
    const auto r =
        parseInputScript("?\"Coins Gift\" click \"Coins Gift\"\n+1 click Delete\" \"Pref\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.nameOf(r.lines[0].name), "Coins Gift");
    EXPECT_EQ(r.nameOf(r.lines[0].waitFor), "Coins Gift");
    EXPECT_EQ(r.lines[0].action, ScriptLine::Action::Click);
    EXPECT_EQ(r.nameOf(r.lines[1].name), "Delete Pref");
}

TEST(InputScript, AMalformedLineIsNamedByItsNumber) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"@1 tap 1 2\ntap 1 2\n", "line 2:"},
        {"@x tap 1 2\n", "line 1:"},
        {"@-1 tap 1 2\n", "line 1:"},
        {"\n\n@1 tap 1\n", "line 3:"},
        {"@1 tap a b\n", "line 1:"},
        {"@1 jump\n", "line 1:"},
        {"@1\n", "line 1:"},
        {"? click X\n", "line 1:"},
        {"@1 key NoSuchKey\n", "line 1:"},
        {"@1 click\n", "line 1:"},
        {"@1 quit now\n", "line 1:"},
        {"@1 keydown\n", "line 1:"},
        {"@1 keyup NoSuchKey\n", "line 1:"},
        {"@1 press 1 2 3\n", "line 1:"},
        {"@1 move GasButton\n", "line 1:"},
        {"@1 click \"Coins Gift\n", "line 1:"},
        {"@1 pad z down\n", "line 1: unknown pad button 'z'"},
        {"@1 tap 1 2\n@2 pad a sideways\n", "line 2: pad a needs down or up"},
        {"@1 pad\n", "line 1: pad needs"},
        {"@1 pad a down now\n", "line 1: pad needs"},
        {"@1 axis leftz 0.5\n", "line 1: unknown pad axis 'leftz'"},
        {"@1 axis leftx 1.5\n", "line 1: axis value 1.5 is out of range for leftx (-1 to 1)"},
        {"@1 axis lefttrigger -0.2\n", "line 1: axis value -0.2 is out of range"},
        {"@1 axis lefty full\n", "line 1: axis value 'full' is not a number"},
        {"@1 axis lefty nan\n", "line 1: axis value 'nan' is not a number"},
        {"@1 axis lefty\n", "line 1: axis needs a name and a value"},
        {"@1 finger 0 down 1 2\n", "line 1: bad finger number '0' (1 to 10)"},
        {"@1 finger 11 down 1 2\n", "line 1: bad finger number"},
        {"@1 finger x down 1 2\n", "line 1: bad finger number"},
        {"@1 finger 2 lift 1 2\n", "line 1: finger 2 needs down, move or up"},
        {"@1 finger 2 down\n", "line 1: finger 2 down needs X Y or one element name"},
        {"@1 finger 2 move 1 2 3\n", "line 1: finger 2 move needs X Y"},
        {"@1 finger 2 down 1 y\n", "line 1: bad position"},
    };
    for (const Case& c : cases) {
        const auto r = parseInputScript(c.text);
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << c.text << " -> " << r.error;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST(InputScript, ABadTokenIsQuotedShortAndWithoutControlCharacters) {
    // 10 << 20 is 10,485,760 characters, so a message that copied its token whole would be far
    // over the limit of 200.
    const std::string huge(10 << 20, 'z');
    for (const std::string& text : std::vector<std::string>{
             "@1 " + huge + "\n", "@" + huge + " tap 1 2\n", "@1 key \x1b[2J\n", "@1 fly\x07\n"}) {
        const auto r = parseInputScript(text);
        // The failure text is cut to 100 characters, or a message that grew with its token would
        // print megabytes.
        EXPECT_EQ(r.error.rfind("line 1:", 0), 0u) << r.error.substr(0, 100);
        EXPECT_LT(r.error.size(), 200u);
        EXPECT_EQ(r.error.find_first_of("\x1b\x07"), std::string::npos) << r.error;
    }
}

TEST(InputScript, EachNameIsKeptOnceHoweverManyLinesUseIt) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "?PauseButton click PauseButton\n+1 key Escape\n";
    const auto r = parseInputScript(text);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.lines.size(), 2000u);
    EXPECT_EQ(r.names.size(), 3u) << "no name, PauseButton, Escape";
    EXPECT_EQ(r.nameOf(r.lines[1998].waitFor), "PauseButton");
    EXPECT_EQ(r.nameOf(r.lines[1999].name), "Escape");
}
