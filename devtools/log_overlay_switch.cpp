/*
 * Shows or hides the panel on a key release and flips the handler's two switches on request. Each
 * flip rewrites both captions from the handler's own flags, so no second copy of them is kept
 * here.
 */
#include "devtools/log_overlay_switch.h"

#include "devtools/console_log_handler.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace AdsPackage {

void LogOverlaySwitch::onStart() {
    refreshCaptions();
}

void LogOverlaySwitch::onFrame() {
    if (world().input().keyReleased(tl::Key::Backquote)) togglePanel();
}

void LogOverlaySwitch::togglePanel() {
    if (panel) tl::setActive(panel, !panel->activeSelf());
}

void LogOverlaySwitch::flipLog() {
    if (handler) handler->toggleLogStatus(!handler->printLog);
    refreshCaptions();
}

void LogOverlaySwitch::flipStackTrace() {
    if (handler) handler->toggleStackTrace(!handler->printStackTrace);
    refreshCaptions();
}

void LogOverlaySwitch::refreshCaptions() {
    // Without a handler there is no state to show, so the captions keep their text.
    if (!handler) return;
    if (logCaption) logCaption->setText(handler->printLog ? "Log: On" : "Log: Off");
    if (stackTraceCaption)
        stackTraceCaption->setText(handler->printStackTrace ? "Traces: On" : "Traces: Off");
}

}  // namespace AdsPackage
