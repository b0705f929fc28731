#pragma once
// Input scripts: one pointer or key event per line, replayed through the normal input path.
//   @T ACTION      T seconds after start (real clock)
//   +T ACTION      T seconds after the previous line's event
//   ?NAME ACTION   as soon as the UI element NAME is active in the hierarchy
// Actions: tap X Y, press X Y, move X Y, release X Y, click NAME, key NAME, quit.
// press and release also take an element NAME instead of X Y (its centre); keydown NAME and
// keyup NAME hold a key across frames.
// Fingers, each its own pointer: finger N down X Y|NAME, finger N move X Y|NAME,
// finger N up [X Y|NAME] (N from 1 to 10; up without a place lifts it where it is).
// The gamepad: pad BUTTON down|up, pad BUTTON (down, then up), pad connect, pad disconnect,
// axis NAME VALUE (sticks -1..1, triggers 0..1).
// Positions are screen pixels from the bottom-left corner. '#' starts a comment.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace trunkline {

// One line, kept small: a script may have millions. Element and key names live once each
// in the script's name list and lines hold their index.
struct ScriptLine {
    enum class When : std::uint8_t { At, After, WhenActive };
    enum class Action : std::uint8_t {
        Tap,
        Press,
        Move,
        Release,
        Click,
        Key,
        KeyDown,
        KeyUp,
        Quit,
        FingerDown,
        FingerMove,
        FingerUp,
        PadDown,
        PadUp,
        PadTap,
        PadConnect,
        PadDisconnect,
        Axis,
    };
    static constexpr int kMaxFinger = 10;
    int lineNumber = 0;
    When when = When::At;
    Action action = Action::Tap;
    std::uint8_t code = 0;      // finger number, pad button or pad axis
    bool hasPlace = false;      // finger lines: X Y or NAME given
    std::uint32_t waitFor = 0;  // name index of the element for WhenActive
    std::uint32_t name = 0;     // name index: element of click (press, release, finger), key
    float x = 0, y = 0;         // a position; for Axis, x is the value
    double seconds = 0;
};

struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::vector<std::string> names{""};  // index 0: no name
    std::string error;                   // "line N: ..." when the script is malformed

    const std::string& nameOf(std::uint32_t index) const { return names.at(index); }
};

ScriptParse parseInputScript(const std::string& text);
ScriptParse parseInputScript(std::istream& in);
// Reads and parses a file as it goes; a file that cannot be read is an error too.
ScriptParse loadInputScript(const std::string& path);

}  // namespace trunkline
