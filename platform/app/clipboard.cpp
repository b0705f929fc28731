/*
 * Passes text to and from SDL's clipboard, checking first that video is initialised, so that
 * headless runs get a plain refusal.
 */
#include "platform/app/clipboard.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace tl {

bool Clipboard::available() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool Clipboard::setText(const std::string& text) {
    if (!available()) {
        logWarning("Clipboard: nothing copied, there is no video system (headless)");
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        logError("Clipboard: text with a NUL byte refused (it would be cut short)");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logError(std::string("Clipboard: the system refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::optional<std::string> Clipboard::text() {
    if (!available()) return std::nullopt;
    char* held = SDL_GetClipboardText();
    if (!held) return std::nullopt;
    // The buffer belongs to the caller, so it is copied before SDL_free. An empty clipboard gives
    // an empty string, not nullopt.
    std::string out = held;
    SDL_free(held);
    return out;
}

}  // namespace tl
