/*
 * Holds app-wide state that the rest of the program reads back, and checks values before storing
 * them. A link passes the check, is recorded, and only then goes to the opener, so openedLinks()
 * also lists links that failed to open. Quitting merely sets a flag.
 */
#include "platform/app/app.h"

#include <exception>

#include "platform/core/log.h"

#ifndef TRUNKLINE_VERSION
#define TRUNKLINE_VERSION "0.0.0"
#endif

namespace tl {

namespace {

constexpr std::size_t kLinksKept = 32;

bool hasControlCharacters(const std::string& text) {
    // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative and
    // count as control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

const char* platformName(Platform platform) {
    switch (platform) {
        case Platform::Desktop:
            return "Desktop";
        case Platform::Android:
            return "Android";
        case Platform::Ios:
            return "Ios";
    }
    return "?";
}

App::App(World& world) : world_(world), version_(TRUNKLINE_VERSION) {}

bool App::openLink(const std::string& url) {
    if (url.empty() || hasControlCharacters(url)) {
        logError("Link refused: it is empty or holds control characters");
        return false;
    }
    logDebug("Open link: " + url);
    // Dropping the oldest first keeps the list at 32: the 33rd link pushes out the first.
    if (openedLinks_.size() >= kLinksKept) openedLinks_.erase(openedLinks_.begin());
    openedLinks_.push_back(url);
    if (!linkOpener_) return true;
    bool opened = false;
    try {
        opened = linkOpener_(url);
    } catch (const std::exception& e) {
        logError("Could not open link " + url + ": " + e.what());
        return false;
    }
    if (!opened) logError("Could not open link " + url);
    return opened;
}

void App::quit() {
    if (!quitRequested_) logDebug("Quit requested");
    quitRequested_ = true;
}

void App::setIdentifier(const std::string& identifier) {
    if (identifier.empty() || hasControlCharacters(identifier)) {
        logWarning("App identifier refused: it is empty or holds control characters");
        return;
    }
    identifier_ = identifier;
}

void App::setTargetFrameRate(int fps) {
    // 0 or -5 becomes -1 with a warning; -1 itself passes quietly.
    if (fps <= 0 && fps != kPlatformDefaultFrameRate) {
        logWarning("Target frame rate " + std::to_string(fps) +
                   " is not a rate; the platform default is used");
        fps = kPlatformDefaultFrameRate;
    }
    targetFrameRate_ = fps;
}

}  // namespace tl
