/*
 * Builds the runner's share dialog from plain UI elements and hands the pieces to a
 * ShareUIController, which runs them from then on. The widgets come first, then the controller
 * with its references, then the button listeners, and last the links that let the UIManager reach
 * the screen. Presses go two ways: the UIManager plays the click and hides the screen, while the
 * controller switches the format and shares.
 */
#include "scenes/share_screen.h"

#include "frontend/screenshot_sharer.h"
#include "frontend/share_ui_controller.h"
#include "frontend/ui_manager.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

using tl::Vec2;
using namespace scenes::ui;

// The picture's frame: 16:9, the shape of a landscape screen. The whole screen stays narrow
// enough for a portrait screen too (1080 units wide there).
constexpr Vec2 kFrameSize{880, 495};
constexpr tl::Color kFrame{0.02f, 0.04f, 0.03f, 0.6f};
constexpr tl::Color kDarkInk{0.08f, 0.10f, 0.09f, 1};

// One half of the format switch: it shows the format and its selection only, the press
// goes to the switch around it.
tl::Button& formatSegment(tl::World& world, tl::Object& parent, const std::string& name,
                          const std::string& caption, float x) {
    tl::Object& o = element(world, parent, name, {190, 86}, {x, 0});
    // With raycasts off on the panel, a press on a segment reaches the format button behind it, so
    // pressing either half toggles the format.
    panel(o, kGrey).setRaycastTarget(false);
    tl::Button& segment = o.add<tl::Button>();
    text(world, o, caption, 40, tl::TextAlignment::MiddleCenter, kDarkInk);
    return segment;
}

}  // namespace

ShareUIController& buildShareScreen(tl::World& world, tl::Object& parent, UIManager& ui) {
    world.create("Screenshot Sharer").add<Quarnel::ScreenshotSharer>();

    tl::Object& screen = fill(world, parent, "Share Screen");
    // Hidden before the controller goes on, so its set-up runs when the screen first opens.
    screen.setActive(false);
    tl::Object& box = dialog(world, screen, {1040, 960}, "SHARE");

    // Offsets count from the centre of the box, y upwards: the frame spans 287.5 down to -207.5,
    // the status line -220 to -310 and the toolbar -330 to -440, so a taller frame would run into
    // the status line.
    tl::Object& frame = element(world, box, "Share Container", kFrameSize, {0, 40});
    panel(frame, kFrame);
    tl::Object& mask = fill(world, frame, "Share Mask");
    tl::Object& still = element(world, mask, "Share Picture", kFrameSize);
    tl::Image& stillImage = still.add<tl::Image>();
    stillImage.setRaycastTarget(false);
    tl::Object& noImage = fill(world, frame, "Share No Picture");
    text(world, noImage, "No picture yet.\nFinish a run to take one!", 48,
         tl::TextAlignment::MiddleCenter, kInk, false);
    // The clip sits in the same mask and at the same size as the picture, so switching the format
    // does not move the layout.
    tl::Object& clip = element(world, mask, "Share Clip", kFrameSize);
    panel(clip, kFrame).setRaycastTarget(false);
    tl::Object& noClip = fill(world, clip, "Share No Clip");
    text(world, noClip, "No clip was recorded.\nSwitch to the picture to share it.", 48,
         tl::TextAlignment::MiddleCenter, kInk, false);
    tl::Object& logo = element(world, frame, "Share Clip Logo", {220, 70}, {-130, 55}, {1, 0});
    text(world, logo, "GIPHY", 40, tl::TextAlignment::MiddleCenter, kInk);

    tl::Object& status = element(world, box, "Share Status", {960, 90}, {0, -265});
    // The status strip's own background doubles as the progress bar: a filled image starting at 0
    // shows nothing until the amount is raised, and the status text lies on it as a child.
    tl::Image& progress = panel(status, {1, 1, 1, 0.15f});
    progress.setType(tl::Image::Type::Filled);
    progress.setFillAmount(0);
    progress.setRaycastTarget(false);
    tl::Text& statusText =
        text(world, status, "", 32, tl::TextAlignment::MiddleCenter, kGold, false);

    tl::Object& toolbar = element(world, box, "Share Toolbar", {960, 110}, {0, -385});
    // The three buttons use up the toolbar's 960 units: the format switch covers -480 to -80, send
    // -60 to 240 and close 280 to 480. Widening one means moving the others.
    tl::Button& format =
        button(world, toolbar, "ShareFormatButton", "", {400, 110}, {-280, 0}, kPanel);
    tl::Button& png = formatSegment(world, format.object(), "SharePictureFormat", "Picture", -100);
    tl::Button& gif = formatSegment(world, format.object(), "ShareClipFormat", "Clip", 100);
    // The platform changes only the caption here; both captions lead to the same Share call.
    const bool mobile = world.app().isMobile();
    tl::Button& send = button(world, toolbar, "ShareSendButton", mobile ? "Share" : "Save & copy",
                              {300, 110}, {90, 0}, kGreen, 44);
    tl::Button& close =
        button(world, toolbar, "ShareCloseButton", "Close", {200, 110}, {380, 0}, kGrey, 44);

    tl::Object& modal = fill(world, box, "Share Busy");
    panel(modal, kDim);
    text(world, modal, "Working...", 56);

    // The controller joins the screen while it is inactive and after its widgets exist, so the
    // references below are all set before the screen is first shown.
    ShareUIController& share = screen.add<ShareUIController>();
    share.container = tl::Ref<tl::Object>(frame);
    share.modal = tl::Ref<tl::Object>(modal);
    share.mask = tl::Ref<tl::Object>(mask);
    share.staticImage = tl::Ref<tl::Image>(stillImage);
    share.noImageMsg = tl::Ref<tl::Object>(noImage);
    share.clipPlayer = tl::Ref<tl::Object>(clip);
    share.noClipMsg = tl::Ref<tl::Object>(noClip);
    share.toolbar = tl::Ref<tl::Object>(toolbar);
    share.statusbar = tl::Ref<tl::Object>(status);
    share.statusText = tl::Ref<tl::Text>(statusText);
    share.progressBar = tl::Ref<tl::Image>(progress);
    share.gifButton = tl::Ref<tl::Button>(gif);
    share.pngButton = tl::Ref<tl::Button>(png);
    share.giphyLogo = tl::Ref<tl::Object>(logo);
    // Pictures have the screen's shape: one narrower than the frame keeps the frame's height,
    // so it grows no taller than the frame was.
    const tl::Graphics& graphics = world.graphics();
    // Cross-multiplying compares the two aspect ratios without a division. A 1080x1920 screen
    // gives 534600 < 1689600, so it is narrower and takes AutoWidth; 1920x1080 gives 950400 on
    // both sides, which is not narrower, so AutoHeight. The screen size is read once, when the
    // scene is built.
    const bool narrower = float(graphics.screenWidth()) * kFrameSize.y <
                          float(graphics.screenHeight()) * kFrameSize.x;
    share.scaleMode = narrower ? ShareUIController::ScaleMode::AutoWidth
                               : ShareUIController::ScaleMode::AutoHeight;
    share.buttonEnableColor = kGold;
    share.buttonDisableColor = kGrey;

    // Each button gets its click sound as a listener before its action. The two format segments
    // get no listeners here, since the switch around them takes the press.
    format.onClick().add(ui, &UIManager::ButtonClickSound);
    format.onClick().add(share, &ShareUIController::SwitchFormat);
    send.onClick().add(ui, &UIManager::ButtonClickSound);
    send.onClick().add(share, &ShareUIController::Share);
    close.onClick().add(ui, &UIManager::ButtonClickSound);
    close.onClick().add(ui, &UIManager::HideShareUI);

    ui.shareUI = tl::Ref<tl::Object>(screen);
    ui.shareUIController = tl::Ref<ShareUIController>(share);
    return share;
}

}  // namespace scenes
