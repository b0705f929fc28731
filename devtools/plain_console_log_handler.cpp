/*
 * Copies log messages into a text label while the component is enabled, subscribing in onEnable
 * and dropping that subscription in onDisable by the saved token.
 */
#include "devtools/plain_console_log_handler.h"

#include "devtools/console_log_handler.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"

void ConsoleLogHandler::onEnable() {
    token_ = world().log().subscribe(
        [this](const tl::LogLine& line) { HandleLog(line.message, line.stackTrace, line.level); });
}

void ConsoleLogHandler::onDisable() {
    world().log().unsubscribe(token_);
    token_ = 0;
}

void ConsoleLogHandler::HandleLog(const std::string& message, const std::string&,
                                  tl::LogLevel type) {
    if (type == tl::LogLevel::Warning || !textBox) return;
    // The qualified name means the other handler class, whose helper does the appending.
    AdsPackage::ConsoleLogHandler::appendTrimmed(*textBox, message + "\n");
}

void ConsoleLogHandler::clearTextArea() {
    if (textBox) textBox->setText("");
}
