/*
 * Builds the developer log on a canvas of its own: a text area for the console handler with three
 * buttons above it. Clear goes straight to the handler, while the log and trace buttons go through
 * the overlay switch, which also holds the panel and the handler. Without developer tools nothing
 * is created, so a scene can call this unconditionally.
 */
#include "scenes/log_overlay.h"

#include "devtools/console_log_handler.h"
#include "devtools/log_overlay_switch.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "scenes/ui_builder.h"
#include "shell/dev_settings.h"

namespace scenes {

using namespace ui;
using tl::Vec2;

void addLogOverlay(tl::World& world) {
    if (!AdsPackage::DevSettings::developerTools()) return;
    tl::Object& canvasObject = world.create("DevLogOverlay");
    canvasObject.add<tl::Canvas>(90);  // over every screen of the game
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);

    tl::Object& logPanel =
        element(world, canvasObject, "LogPanel", {760, 1000}, {400, 0}, {0, 0.5f});
    panel(logPanel, tl::Color{0.02f, 0.04f, 0.03f, 0.82f});
    tl::Object& body = element(world, logPanel, "LogText", {720, 860}, {0, -50}, {0.5f, 0.5f});
    tl::Text& label = text(world, body, "", 20, tl::TextAlignment::LowerLeft, kInk, false);
    label.setRichText(true);

    // Handler and switch sit on the canvas object rather than the panel, so they stay active while
    // the panel is hidden and the switch can bring it back.
    auto& handler = canvasObject.add<AdsPackage::ConsoleLogHandler>();
    handler.textBox = tl::Ref<tl::Text>(label);
    auto& overlaySwitch = canvasObject.add<AdsPackage::LogOverlaySwitch>();
    overlaySwitch.panel = tl::Ref<tl::Object>(logPanel);
    overlaySwitch.handler = tl::Ref<AdsPackage::ConsoleLogHandler>(handler);

    const Vec2 size{220, 64};
    // Centres 240 apart and widths of 220 leave gaps of 20. The row's lower edge, 450 - 32 = 418,
    // clears the text area, whose top is at -50 + 430 = 380.
    auto& clear = button(world, logPanel, "ClearLogButton", "Clear", size, {-240, 450}, kRed, 30);
    clear.onClick().add(handler, &AdsPackage::ConsoleLogHandler::clearTextArea);
    auto& log = button(world, logPanel, "LogToggle", "Log: On", size, {0, 450}, kGreen, 30);
    log.onClick().add(overlaySwitch, &AdsPackage::LogOverlaySwitch::flipLog);
    overlaySwitch.logCaption = tl::Ref<tl::Text>(log.object().getInChildren<tl::Text>());
    auto& trace =
        button(world, logPanel, "StackTraceToggle", "Traces: Off", size, {240, 450}, kBlue, 30);
    trace.onClick().add(overlaySwitch, &AdsPackage::LogOverlaySwitch::flipStackTrace);
    overlaySwitch.stackTraceCaption = tl::Ref<tl::Text>(trace.object().getInChildren<tl::Text>());
    logPanel.setActive(false);
}

}  // namespace scenes
