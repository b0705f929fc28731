#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace tl {

namespace {
constexpr std::size_t kRecentLimit = 2000;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Assert:
            return "assert";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Log::write(LogLevel level, std::string message, std::string stackTrace) {
    const bool toStderr = echo_ && (level != LogLevel::Debug || verbose_);
    if (toStderr) {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
    }
    LogLine line{level, std::move(message), std::move(stackTrace)};
    if (recent_.size() >= kRecentLimit)
        recent_.erase(recent_.begin(), recent_.begin() + kRecentLimit / 2);
    recent_.push_back(line);
    // A listener that logs must not recurse without end.
    if (depth_ > 4) return;
    ++depth_;
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Entry& e) { return e.token == entry.token; });
        if (stillThere) entry.listener(line);
    }
    --depth_;
}

Log::Token Log::subscribe(Listener listener) {
    const Token token = nextToken_++;
    listeners_.push_back({token, std::move(listener)});
    return token;
}

void Log::unsubscribe(Token token) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.token == token; });
}

namespace {
Log* g_current = nullptr;
}

void setCurrentLog(Log* log) {
    g_current = log;
}

Log& currentLog() {
    static Log fallback;
    return g_current ? *g_current : fallback;
}

void logDebug(std::string message) {
    currentLog().write(LogLevel::Debug, std::move(message));
}
void logWarning(std::string message) {
    currentLog().write(LogLevel::Warning, std::move(message));
}
void logError(std::string message) {
    currentLog().write(LogLevel::Error, std::move(message));
}
void logAssert(std::string message) {
    currentLog().write(LogLevel::Assert, std::move(message));
}
void logException(std::string message) {
    currentLog().write(LogLevel::Exception, std::move(message));
}

std::string logQuote(const std::string& text, std::size_t limit) {
    std::string out = "'";
    std::size_t used = 0;
    // The limit holds for what is shown: an escaped byte counts as the four it takes.
    for (; used < text.size(); ++used) {
        const auto c = static_cast<unsigned char>(text[used]);
        std::string shown(1, static_cast<char>(c));
        if (c == '\n') {
            shown = "\\n";
        } else if (c == '\t') {
            shown = "\\t";
        } else if (c < 0x20 || c >= 0x7f || c == '\\' || c == '\'') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown = hex;
        }
        if (out.size() - 1 + shown.size() > limit) break;
        out += shown;
    }
    out += "'";
    if (used < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace tl
