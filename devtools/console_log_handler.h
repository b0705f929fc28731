#pragma once
// The developer's on-screen log: every log line but warnings goes into a text label, errors
// in red, with the stack trace when asked for. Controls clear it and switch it off and on.
#include <cstddef>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class ConsoleLogHandler : public tl::ComponentOf<ConsoleLogHandler> {
  public:
    // A label longer than this is cut down to its last kKeptCharacters.
    static constexpr std::size_t kMaxCharacters = 10000;
    static constexpr std::size_t kKeptCharacters = 8000;

    tl::Ref<tl::Text> textBox;
    bool printStackTrace = false;
    bool printLog = true;

    void HandleLog(const std::string& message, const std::string& stackTrace, tl::LogLevel type);
    void clearTextArea();
    void toggleLogStatus(bool status);
    void toggleStackTrace(bool status);

    // Adds to the label and keeps it within the limit; shared with the plain overlay.
    static void appendTrimmed(tl::Text& label, const std::string& text);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    tl::Log::Token token_ = 0;
};

}  // namespace AdsPackage
