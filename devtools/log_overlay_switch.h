#pragma once
// Shows and hides the on-screen log with the backquote key, and flips its two switches from
// the panel's toggle buttons, keeping their captions in step.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Object;
class Text;
}  // namespace tl

namespace AdsPackage {

class ConsoleLogHandler;

class LogOverlaySwitch : public tl::ComponentOf<LogOverlaySwitch> {
  public:
    tl::Ref<tl::Object> panel;
    tl::Ref<ConsoleLogHandler> handler;
    tl::Ref<tl::Text> logCaption;
    tl::Ref<tl::Text> stackTraceCaption;

    void togglePanel();
    void flipLog();
    void flipStackTrace();

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    void refreshCaptions();
};

}  // namespace AdsPackage
