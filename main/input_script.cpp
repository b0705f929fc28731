/*
 * Turns script text into a flat list of events plus a table of the names they refer to. A path
 * goes through loadInputScript and a string through a string stream, and both end in the same
 * stream parser, which takes a line at a time: cut the comment, split into words, read the time or
 * condition, then the action and its arguments. The first malformed line ends the parse with an
 * error and an empty list. An empty script also gives an empty list, so callers tell the two apart
 * by the error text.
 */
#include "main/input_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace trunkline {

namespace {

// The whole text must be one finite number: "1.5s" stops at the s and is refused, and "inf"
// converts but fails the last test. Since that test comes after the conversion, `out` may be
// changed even when the result is false.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Goes through a local double, so `out` keeps its value when the text is refused.
bool parseFloat(const std::string& text, float& out) {
    double d = 0;
    if (!parseDouble(text, d)) return false;
    out = float(d);
    return true;
}

// Words split at blanks; double quotes keep blanks inside a word ("Coins Gift", or
// ?"Coins Gift"). An unclosed quote gives nothing.
std::optional<std::vector<std::string>> words(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    bool inWord = false, quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Set here as well as for ordinary characters, so that a pair of quotes with nothing
            // between them still counts as a word, an empty one.
            inWord = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) out.push_back(std::move(w));
            // A moved-from string may hold anything, so it is cleared before the next word is
            // gathered.
            w.clear();
            inWord = false;
        } else {
            w += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) out.push_back(std::move(w));
    return out;
}

}  // namespace

ScriptParse parseInputScript(const std::string& text) {
    std::istringstream in(text);
    return parseInputScript(in);
}

ScriptParse parseInputScript(std::istream& in) {
    ScriptParse result;
    std::unordered_map<std::string, std::uint32_t> nameIndex;
    // Gives each distinct name one index. The list starts with "" at 0, so the first name gets 1,
    // and meeting it again returns 1 without adding anything.
    const auto intern = [&](const std::string& name) {
        const auto [it, added] =
            nameIndex.try_emplace(name, static_cast<std::uint32_t>(result.names.size()));
        if (added) result.names.push_back(name);
        return it->second;
    };
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The comment is cut before the words are split, so a # ends the line even between quotes.
        const auto hash = raw.find('#');
        const std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        const auto split = words(line);
        // Drops what was parsed so far, so a caller never gets half a script, and puts the name
        // list back to its single "" so that index 0 stays valid.
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(number) + ": " + why;
            result.lines.clear();
            result.lines.shrink_to_fit();
            result.names.assign(1, "");
            return result;
        };
        if (!split) return fail("unclosed quote");
        const std::vector<std::string>& w = *split;
        if (w.empty()) continue;
        ScriptLine s;
        // Blank and comment lines are counted too but add no entry, so this number can run ahead
        // of the position in the list.
        s.lineNumber = number;
        const std::string& when = w[0];
        if (when.size() < 2) return fail("expected @T, +T or ?NAME, got " + tl::logQuote(when));
        const std::string rest = when.substr(1);
        if (when[0] == '@' || when[0] == '+') {
            s.when = when[0] == '@' ? ScriptLine::When::At : ScriptLine::When::After;
            if (!parseDouble(rest, s.seconds) || s.seconds < 0)
                return fail("bad time " + tl::logQuote(rest));
        } else if (when[0] == '?') {
            s.when = ScriptLine::When::WhenActive;
            s.waitFor = intern(rest);
        } else {
            return fail("expected @T, +T or ?NAME, got " + tl::logQuote(when));
        }
        if (w.size() < 2) return fail("missing action");
        const std::string& action = w[1];
        const std::size_t args = w.size() - 2;
        // One argument is an element name, two are coordinates. This test must come before the
        // next branch, which also accepts press and release and reports any other number of
        // arguments.
        if ((action == "press" || action == "release") && args == 1) {
            // At the centre of the named element, wherever the window puts it.
            s.action = action == "press" ? ScriptLine::Action::Press : ScriptLine::Action::Release;
            s.name = intern(w[2]);
        } else if (action == "tap" || action == "press" || action == "move" ||
                   action == "release") {
            s.action = action == "tap"     ? ScriptLine::Action::Tap
                       : action == "press" ? ScriptLine::Action::Press
                       : action == "move"  ? ScriptLine::Action::Move
                                           : ScriptLine::Action::Release;
            if (args != 2)
                return fail(tl::logQuote(action) + (action == "press" || action == "release"
                                                        ? " needs X Y or one element name"
                                                        : " needs X Y"));
            if (!parseFloat(w[2], s.x) || !parseFloat(w[3], s.y))
                return fail("bad position " + tl::logQuote(w[2] + " " + w[3]));
        } else if (action == "click") {
            s.action = ScriptLine::Action::Click;
            if (args != 1) return fail("click needs one element name");
            s.name = intern(w[2]);
        } else if (action == "key" || action == "keydown" || action == "keyup") {
            s.action = action == "key"       ? ScriptLine::Action::Key
                       : action == "keydown" ? ScriptLine::Action::KeyDown
                                             : ScriptLine::Action::KeyUp;
            if (args != 1) return fail(action + " needs one key name");
            // Looked up here just to refuse an unknown key with its line number; the entry stores
            // the name, not the key.
            if (tl::keyFromName(w[2]) == tl::Key::None)
                return fail("unknown key " + tl::logQuote(w[2]));
            s.name = intern(w[2]);
        } else if (action == "finger") {
            // finger N down|move|up, then X Y or an element NAME (optional for up).
            int finger = 0;
            if (args < 2) return fail("finger needs a number and down, move or up");
            const auto [end, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), finger);
            if (ec != std::errc() || end != w[2].data() + w[2].size() || finger < 1 ||
                finger > ScriptLine::kMaxFinger)
                return fail("bad finger number " + tl::logQuote(w[2]) + " (1 to " +
                            std::to_string(ScriptLine::kMaxFinger) + ")");
            // The range check above keeps this within 1 to 10, so the narrowing loses nothing.
            s.code = std::uint8_t(finger);
            const std::string& how = w[3];
            if (how == "down")
                s.action = ScriptLine::Action::FingerDown;
            else if (how == "move")
                s.action = ScriptLine::Action::FingerMove;
            else if (how == "up")
                s.action = ScriptLine::Action::FingerUp;
            else
                return fail("finger " + w[2] + " needs down, move or up, got " + tl::logQuote(how));
            // The arguments include the finger number and the verb, so what is left over is the
            // place: `finger 2 down 100 50` has four arguments and leaves 2, while `finger 2 up`
            // leaves 0.
            const std::size_t place = args - 2;
            if (place == 2) {
                if (!parseFloat(w[4], s.x) || !parseFloat(w[5], s.y))
                    return fail("bad position " + tl::logQuote(w[4] + " " + w[5]));
                // Tells a finger placed at 0 0 from one given no place, since x and y are 0 in
                // both.
                s.hasPlace = true;
            } else if (place == 1) {
                s.name = intern(w[4]);
                s.hasPlace = true;
            } else if (place != 0 || how != "up") {
                // Reached by down or move without a place, and by any verb followed by three or
                // more words.
                return fail("finger " + w[2] + " " + how + " needs X Y or one element name");
            }
        } else if (action == "pad") {
            // Tested before the button lookup, so these two words are never taken for button names
            // when they stand alone.
            if (args == 1 && (w[2] == "connect" || w[2] == "disconnect")) {
                s.action = w[2] == "connect" ? ScriptLine::Action::PadConnect
                                             : ScriptLine::Action::PadDisconnect;
            } else if (args == 1 || args == 2) {
                const auto button = tl::padButtonFromName(w[2]);
                if (!button) return fail("unknown pad button " + tl::logQuote(w[2]));
                s.code = std::uint8_t(*button);
                if (args == 1)
                    s.action = ScriptLine::Action::PadTap;
                else if (w[3] == "down")
                    s.action = ScriptLine::Action::PadDown;
                else if (w[3] == "up")
                    s.action = ScriptLine::Action::PadUp;
                else
                    return fail("pad " + w[2] + " needs down or up, got " + tl::logQuote(w[3]));
            } else {
                return fail("pad needs BUTTON down|up, BUTTON, connect or disconnect");
            }
        } else if (action == "axis") {
            s.action = ScriptLine::Action::Axis;
            if (args != 2) return fail("axis needs a name and a value");
            const auto axis = tl::padAxisFromName(w[2]);
            if (!axis) return fail("unknown pad axis " + tl::logQuote(w[2]));
            s.code = std::uint8_t(*axis);
            if (!parseFloat(w[3], s.x))
                return fail("axis value " + tl::logQuote(w[3]) + " is not a number");
            const float low = tl::isTrigger(*axis) ? 0.0f : -1.0f;
            // Both comparisons would be false for a NaN, but parseFloat has already refused it.
            if (s.x < low || s.x > 1)
                return fail("axis value " + w[3] + " is out of range for " + w[2] + " (" +
                            (low < 0 ? "-1" : "0") + " to 1)");
        } else if (action == "quit") {
            s.action = ScriptLine::Action::Quit;
            if (args != 0) return fail("quit takes no arguments");
        } else {
            return fail("unknown action " + tl::logQuote(action));
        }
        result.lines.push_back(std::move(s));
    }
    return result;
}

ScriptParse loadInputScript(const std::string& path) {
    ScriptParse r;
    // A folder opens as a stream on Linux and reads as nothing: it is no script.
    std::error_code ec;
    // With the error code this does not throw; a path that does not exist gives false and is
    // reported by the failed open below.
    if (std::filesystem::is_directory(path, ec)) {
        r.error = "cannot read input script " + tl::logQuote(path) + ": it is a folder";
        return r;
    }
    // Bytes arrive unchanged, so a Windows line ending leaves a carriage return on the line, which
    // the word splitter treats as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot read input script " + tl::logQuote(path);
        return r;
    }
    r = parseInputScript(in);
    // The line loop stops in the same way at the end of the file and on a read failure. Checking
    // the stream afterwards keeps a script cut short from passing as a whole one; a parse error
    // found earlier is kept instead.
    if (r.error.empty() && in.bad()) {
        r = ScriptParse();
        r.error = "reading input script " + tl::logQuote(path) + " failed";
    }
    return r;
}

}  // namespace trunkline
