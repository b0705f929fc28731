/*
 * Sends a log line to standard error, to a bounded list of recent lines and to the subscribed
 * listeners, in that order, with each destination subject to its own conditions. The free helpers
 * write to the current log, or to a static fallback while none is set. A listener may itself log,
 * subscribe or unsubscribe during delivery, because delivery walks a copy of the list and counts
 * how deeply it is nested.
 */
#include "platform/core/log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tl {

namespace {
constexpr std::size_t kRecentLimit = 2000;
constexpr int kTraceFrames = 12;

// "module(mangled+0x12) [0x...]" becomes "demangled+0x12"; anything else stays as it is.
std::string readableFrame(const char* symbol) {
    std::string text(symbol);
    const auto open = text.find('(');
    const auto plus = text.find('+', open == std::string::npos ? 0 : open);
    // An offset right after the parenthesis, as in "module(+0x12)", means the frame has no symbol
    // name to demangle.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free. A name that is not a mangled
    // one, such as that of a C function, fails here and is shown as it is.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    const auto close = text.find(')', plus);
    const std::string offset = text.substr(plus, close == std::string::npos ? 0 : close - plus);
    return (status == 0 && name ? std::string(name.get()) : mangled) + offset;
}

// A short symbolised backtrace of the caller, one frame a line, the log's own frames left out.
std::string backtraceText() {
    // Three extra slots make up for the frames skipped below, so up to 12 of the caller's remain.
    void* frames[kTraceFrames + 3];
    const int n = ::backtrace(frames, kTraceFrames + 3);
    // The strings live in the same block as the array, so one free releases them all.
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
    if (!symbols) return {};
    std::string out;
    for (int i = 3; i < n; ++i) {  // backtraceText, Log::write, the log helper
        if (!out.empty()) out += '\n';
        out += readableFrame(symbols.get()[i]);
    }
    return out;
}
}  // namespace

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
    if (level == LogLevel::Debug && !debugWanted()) return;
    const bool toStderr = echo_ && (level != LogLevel::Debug || verbose_);
    if (toStderr) {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
    }
    // Errors carry where they came from, for whoever listens (an on-screen log).
    if (stackTrace.empty() && !listeners_.empty() &&
        (level == LogLevel::Error || level == LogLevel::Exception))
        stackTrace = backtraceText();
    LogLine line{level, std::move(message), std::move(stackTrace)};
    if (level != LogLevel::Debug || keepDebug_) {
        // Dropping the older half at once spares a shift of the whole list on each write: at 2000
        // lines the first 1000 go, and the next shift is 1000 lines away.
        if (recent_.size() >= kRecentLimit)
            recent_.erase(recent_.begin(), recent_.begin() + kRecentLimit / 2);
        recent_.push_back(line);
    }
    // A listener that logs must not recurse without end.
    if (depth_ > 4 || listeners_.empty()) return;
    ++depth_;
    // The outermost line borrows the kept list; a line written by a listener gets its own.
    std::vector<Entry> snapshot;
    if (depth_ == 1) snapshot.swap(snapshot_);
    snapshot.assign(listeners_.begin(), listeners_.end());
    for (const auto& entry : snapshot) {
        // A listener called earlier in this loop may have unsubscribed this one, which must then
        // not run. One subscribed during the loop is not in the copy and first hears a later line.
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Entry& e) { return e.token == entry.token; });
        if (stillThere) entry.listener(line);
    }
    if (depth_ == 1) {
        // Clearing destroys the copied listeners and whatever they captured, but keeps the
        // vector's capacity for the next line.
        snapshot.clear();
        snapshot.swap(snapshot_);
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

// Only the pointer is stored, so the log must outlive its time as the current one.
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
void logDebug(const char* message) {
    Log& log = currentLog();
    if (log.debugWanted()) log.write(LogLevel::Debug, message);
}
bool logDebugWanted() {
    return currentLog().debugWanted();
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
        // Unsigned, so that bytes past ASCII compare as 0x80 and above, and print as two hex
        // digits rather than as a sign-extended value.
        const auto c = static_cast<unsigned char>(text[used]);
        char shown[8] = {static_cast<char>(c), 0};
        if (c == '\n') {
            std::snprintf(shown, sizeof shown, "\\n");
        } else if (c == '\t') {
            std::snprintf(shown, sizeof shown, "\\t");
        } else if (c < 0x20 || c >= 0x7f || c == '\\' || c == '\'') {
            std::snprintf(shown, sizeof shown, "\\x%02x", c);
        }
        const std::size_t width = std::strlen(shown);
        // The opening quote is not counted, and an escape goes in whole or not at all. With a
        // limit of 5, the bytes a, b, newline, c, d come out as 'ab\nc'... (5 bytes): the newline
        // takes two, so d would be the sixth.
        if (out.size() - 1 + width > limit) break;
        out.append(shown, width);
    }
    out += "'";
    if (used < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace tl
