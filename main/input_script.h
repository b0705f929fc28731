#pragma once
// Input scripts: one pointer or key event per line, replayed through the normal input path.
//   @T ACTION      T seconds after start (real clock)
//   +T ACTION      T seconds after the previous line's event
//   ?NAME ACTION   as soon as the UI element NAME is active in the hierarchy
// Actions: tap X Y, press X Y, move X Y, release X Y, click NAME, key NAME, quit.
// press and release also take an element NAME instead of X Y (its centre); keydown NAME and
// keyup NAME hold a key across frames.
// Positions are screen pixels from the bottom-left corner. '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

namespace trunkline {

struct ScriptLine {
    enum class When { At, After, WhenActive };
    enum class Action { Tap, Press, Move, Release, Click, Key, KeyDown, KeyUp, Quit };
    int lineNumber = 0;
    When when = When::At;
    double seconds = 0;
    std::string waitFor;  // element name for WhenActive
    Action action = Action::Tap;
    float x = 0, y = 0;
    std::string name;  // element of click (or of press and release), key of the key actions
};

struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::string error;  // "line N: ..." when the script is malformed
};

ScriptParse parseInputScript(const std::string& text);
// Reads and parses a file; a file that cannot be read is an error too.
ScriptParse loadInputScript(const std::string& path);

}  // namespace trunkline
