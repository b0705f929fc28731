#pragma once
// The engine log. Warnings, errors, asserts and exceptions always reach standard error;
// debug lines do too when the log is verbose. Components can subscribe to every line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tl {

enum class LogLevel { Debug, Warning, Error, Assert, Exception };

const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Debug;
    std::string message;
    // The writer's, or for errors and exceptions heard by a listener, a short backtrace.
    std::string stackTrace;
};

class Log {
  public:
    using Listener = std::function<void(const LogLine&)>;
    using Token = std::uint64_t;

    void write(LogLevel level, std::string message, std::string stackTrace = {});

    Token subscribe(Listener listener);
    void unsubscribe(Token token);

    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool verbose() const { return verbose_; }
    // Standard error echo can be switched off (tests that provoke many errors).
    void setEcho(bool echo) { echo_ = echo; }
    // Debug lines are kept in recent() unless switched off (a game run that prints none).
    void setKeepDebugLines(bool keep) { keepDebug_ = keep; }
    // A debug line would go somewhere: standard error, the recent lines or a listener.
    bool debugWanted() const { return (echo_ && verbose_) || keepDebug_ || !listeners_.empty(); }

    // The last lines written, oldest first (kept for tests and overlays).
    const std::vector<LogLine>& recent() const { return recent_; }
    void clearRecent() { recent_.clear(); }

  private:
    struct Entry {
        Token token;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    std::vector<LogLine> recent_;
    Token nextToken_ = 1;
    bool verbose_ = false;
    bool echo_ = true;
    bool keepDebug_ = true;
    int depth_ = 0;
    std::vector<Entry> snapshot_;  // the listeners a line goes to, kept between lines
};

// The log of the current World, or a process-wide fallback log when there is none.
Log& currentLog();
// Set by World while it is the current one; nullptr restores the fallback.
void setCurrentLog(Log* log);

void logDebug(std::string message);
// A fixed text becomes a string only when the line goes somewhere.
void logDebug(const char* message);
// Whether a debug line of the current log would go anywhere: text built only for logDebug on
// a frame's path waits for this, so a run that prints nothing builds nothing.
bool logDebugWanted();
void logWarning(std::string message);
void logError(std::string message);
void logAssert(std::string message);
void logException(std::string message);

// Text from outside (a file, a command line, a stored value) as a log line can show it:
// control characters and bytes past ASCII escaped (\n, \t, \xNN), cut once `limit` bytes
// are shown, with the full length noted, so a hostile value can neither garble a terminal
// nor flood the log.
std::string logQuote(const std::string& text, std::size_t limit = 80);

}  // namespace tl
