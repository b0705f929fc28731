#pragma once
// The system clipboard, through the window's video system. Without it (headless, or before
// a window opened) nothing is copied: false and a log line, never a crash.
#include <optional>
#include <string>

namespace tl {

class Clipboard {
  public:
    // Puts the text on the clipboard. False when there is no video system, the text holds a
    // NUL byte, or the system refused it (each with a log line).
    static bool setText(const std::string& text);
    // What the clipboard holds as text; nothing without a video system.
    static std::optional<std::string> text();
    // The video system (and so the clipboard) is up.
    static bool available();
};

}  // namespace tl
