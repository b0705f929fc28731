#pragma once
// The simpler on-screen log: every log line but warnings, as it stands, into a text label.
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

class ConsoleLogHandler : public tl::ComponentOf<ConsoleLogHandler> {
  public:
    tl::Ref<tl::Text> textBox;

    void HandleLog(const std::string& message, const std::string& stackTrace, tl::LogLevel type);
    void clearTextArea();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    tl::Log::Token token_ = 0;
};
