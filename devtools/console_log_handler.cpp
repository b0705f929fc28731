/*
 * Listens to the world's log while enabled and turns its lines into label text. HandleLog filters
 * and formats a line, then appendTrimmed adds it and bounds the label's length. The two toggles
 * affect only lines that arrive later; text already shown stays.
 */
#include "devtools/console_log_handler.h"

#include "platform/core/world.h"
#include "platform/ui/text.h"

namespace AdsPackage {

void ConsoleLogHandler::onEnable() {
    // The listener captures this, so the token must be kept for onDisable to end the subscription.
    token_ = world().log().subscribe(
        [this](const tl::LogLine& line) { HandleLog(line.message, line.stackTrace, line.level); });
}

void ConsoleLogHandler::onDisable() {
    world().log().unsubscribe(token_);
    token_ = 0;
}

void ConsoleLogHandler::HandleLog(const std::string& message, const std::string& stackTrace,
                                  tl::LogLevel type) {
    if (type == tl::LogLevel::Warning || !printLog || !textBox) return;
    std::string added;
    if (type == tl::LogLevel::Error)
        added = "<color=red>" + message + "</color>\n";
    else if (type == tl::LogLevel::Debug)
        added = message + "\n";
    // Asserts and exceptions show only through their stack trace.
    if (printStackTrace) added += stackTrace + "\n";
    appendTrimmed(*textBox, added);
}

void ConsoleLogHandler::appendTrimmed(tl::Text& label, const std::string& text) {
    std::string all = label.text() + text;
    // Cutting below the limit leaves room for 2000 more characters before the next cut: 9990 plus
    // 20 makes 10010, and the first 2010 go.
    if (all.size() > kMaxCharacters) all.erase(0, all.size() - kKeptCharacters);
    label.setText(std::move(all));
}

void ConsoleLogHandler::clearTextArea() {
    if (textBox) textBox->setText("");
}

void ConsoleLogHandler::toggleLogStatus(bool status) {
    printLog = status;
}

void ConsoleLogHandler::toggleStackTrace(bool status) {
    printStackTrace = status;
}

}  // namespace AdsPackage
