/*
 * Runs the share screen: fits the captured picture and its container to each other, switches
 * between still and clip view, and saves the picture on the desktop. onCreate looks up the
 * container's rectangle and the button images that later steps use. Enabling the component or
 * switching the format leads to loadStillPicture for PNG or startClipView for GIF, as _imageType
 * decides, and onFrame tints the buttons from the same field. Share checks ImgTex before it hands
 * over to saveAndCopy, and outcomes reach the player through showStatus. ImgTex comes from outside
 * and has to be in place before the component is enabled.
 */
#include "frontend/share_ui_controller.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "frontend/screenshot_sharer.h"
#include "platform/app/app.h"
#include "platform/app/clipboard.h"
#include "platform/app/user_folders.h"
#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/render/png_writer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "services/app_info.h"
#include "services/score_manager.h"

namespace fs = std::filesystem;

namespace {

// Starting and stopping must use the same name, or a waiting clip view could not be stopped.
const char* const kClipViewRoutine = "ClipView";
// Pictures of one second get a running number after the first.
constexpr int kMostSameNames = 1000;

using tl::setActive;

// Every `pattern` in `text` becomes `value`; what was put in is not searched again.
void replaceAll(std::string& text, const std::string& pattern, const std::string& value) {
    // With pattern "a" and value "aa", "ab" becomes "aab" and the search goes on at index 2, so it
    // ends even when the value contains the pattern. The pattern must not be empty, as that
    // matches everywhere.
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + value.size()))
        text.replace(at, pattern.size(), value);
}

// Grows or shrinks the rectangle to this size, whatever its anchors span.
void setSize(tl::UiRect& rect, const tl::Vec2& size) {
    // sizeDelta holds only what is added to the span of the anchors, so the difference is applied
    // and not the size itself: a rectangle 300 wide with a delta of -20 gets -120 for a target of
    // 200.
    rect.setSizeDelta(rect.sizeDelta() + (size - rect.size()));
}

// The app's name as a file name: no folder separators, nothing a file system refuses.
std::string fileNamePart(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and the test below would drop them
        // as control characters; the cast keeps UTF-8 letters whole.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        out += std::string("/\\:*?\"<>|").find(c) == std::string::npos ? c : '-';
    }
    // Leading dots go as well as spaces, so "..My Game" gives "My Game", and a name of nothing but
    // dots and spaces falls back to "Screenshot".
    const std::size_t first = out.find_first_not_of(" .");
    if (first == std::string::npos) return "Screenshot";
    const std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

void ShareUIController::onCreate() {
    if (tl::Button* button = gifButton.get())
        gifButtonImage = tl::Ref<tl::Image>(button->get<tl::Image>());
    if (tl::Button* button = pngButton.get())
        pngButtonImage = tl::Ref<tl::Image>(button->get<tl::Image>());
    if (tl::Object* frame = container.get())
        containerRT = tl::Ref<tl::UiRect>(frame->get<tl::UiRect>());
    // Both views take the container's size once, here; loadStillPicture reshapes the container
    // later without running this again.
    if (tl::UiRect* frame = containerRT.get()) {
        const tl::Vec2 size = frame->size();
        if (tl::Image* image = staticImage.get())
            if (tl::UiRect* r = image->rect()) setSize(*r, size);
        if (tl::Object* clip = clipPlayer.get())
            if (tl::UiRect* r = clip->get<tl::UiRect>()) setSize(*r, size);
    }
    setActive(modal, false);
    setActive(noImageMsg, false);
    setActive(noClipMsg, false);
    setActive(statusbar, false);
    setActive(giphyLogo, false);
    ShowToolbar();
}

void ShareUIController::onEnable() {
    if (_imageType == ImageFormat::PNG)
        loadStillPicture();
    else
        startRoutine(startClipView(), kClipViewRoutine);
}

// The tint is derived afresh every frame, so code that changes the format need not touch the
// buttons.
void ShareUIController::onFrame() {
    const bool png = _imageType == ImageFormat::PNG;
    if (tl::Image* image = pngButtonImage.get())
        image->setColor(png ? buttonEnableColor : buttonDisableColor);
    if (tl::Image* image = gifButtonImage.get())
        image->setColor(png ? buttonDisableColor : buttonEnableColor);
}

void ShareUIController::loadStillPicture() {
    // A clip view still waiting for its frame would otherwise wake later and put noClipMsg up in
    // still picture mode.
    stopRoutine(kClipViewRoutine);
    setActive(clipPlayer, false);
    tl::Image* image = staticImage.get();
    if (!ImgTex || ImgTex->empty()) {
        // An image without a picture would be a blank white box.
        if (image) image->setPicture(nullptr);
        setActive(staticImage, false);
        setActive(noImageMsg, true);
        return;
    }
    setActive(noImageMsg, false);
    tl::UiRect* rect = image ? image->rect() : nullptr;
    if (!rect) {
        tl::logError("Static Image Missing!!!");
        return;
    }
    const bool autoHeight = scaleMode == ScaleMode::AutoHeight;
    const float pictureWidth = float(ImgTex->width());
    const float pictureHeight = float(ImgTex->height());

    image->setPicture(ImgTex);
    rect->setPivot({0.5f, 0.5f});
    // The side that keeps its shown length is read before setNativeSize overwrites it. With
    // AutoHeight, a rectangle 400 wide and a picture whose native width is 1600 give 400 / 1600 =
    // 0.25, which is multiplied into the scale. On a reload the rectangle is already 1600 wide, so
    // the factor is 1 and the scale stays.
    const float noted = autoHeight ? rect->size().x : rect->size().y;
    image->setNativeSize();
    const float factor = noted / (autoHeight ? pictureWidth : pictureHeight);
    // A side of zero length gives 0, infinity or NaN; the old scale is then kept, since a scale of
    // 0 could never be multiplied back up.
    if (std::isfinite(factor) && factor > 0) {
        const tl::Vec3 scale = image->object().localScale();
        image->object().setLocalScale({scale.x * factor, scale.y * factor, scale.z});
    }

    if (tl::UiRect* frame = containerRT.get()) {
        // The container keeps the same side as the picture and takes the other from the aspect:
        // with AutoHeight, a width of 400 and a 1600 by 800 picture make it 400 / 2 = 200 high.
        const float aspect = pictureWidth / pictureHeight;
        const tl::Vec2 size = frame->size();
        setSize(*frame,
                autoHeight ? tl::Vec2(size.x, size.x / aspect) : tl::Vec2(size.y * aspect, size.y));
    }
    setActive(staticImage, true);
}

tl::Routine ShareUIController::startClipView() {
    setActive(staticImage, false);
    // The message comes a frame after the view opens, every time it opens.
    setActive(noClipMsg, false);
    setActive(clipPlayer, true);
    co_await tl::nextFrame();
    setActive(noClipMsg, true);
}

void ShareUIController::SwitchFormat() {
    _imageType = _imageType == ImageFormat::GIF ? ImageFormat::PNG : ImageFormat::GIF;
    if (_imageType == ImageFormat::PNG) {
        loadStillPicture();
    } else {
        // Stopped first so that quick switching cannot leave two clip views waiting under one
        // name.
        stopRoutine(kClipViewRoutine);
        startRoutine(startClipView(), kClipViewRoutine);
    }
}

// Each refusal sets a status line and returns, so saveAndCopy is reached only with a non-empty
// ImgTex and can dereference it without a check of its own.
void ShareUIController::Share() {
    if (_imageType == ImageFormat::GIF) {
        tl::logDebug("Sharing feature requires Tavimo Pro plugin.");
        showStatus("There is no clip to share");
        return;
    }
    if (!ImgTex || ImgTex->empty()) {
        tl::logDebug("SharePNG failed: no captured screenshot.");
        showStatus("There is no picture to share yet");
        return;
    }
    tl::logDebug("Sharing feature requires Tavimo plugin.");
    // Without a share sheet the desktop keeps the picture and puts the message at hand.
    if (world().app().isMobile())
        showStatus("Sharing is not available in this version");
    else
        saveAndCopy();
}

void ShareUIController::saveAndCopy() {
    const std::optional<fs::path> folder = tl::UserFolders::pictures();
    if (!folder) {
        tl::logError("Share: the picture was not saved: there is no pictures folder");
        showStatus("Saving failed: there is no pictures folder");
        return;
    }
    const std::string shownFolder = tl::UserFolders::shortForm(*folder);
    std::error_code error;
    // A folder that already exists is no error here. The is_directory test catches a path that
    // exists but is something else, even if no error was set; the log then says "not a folder".
    fs::create_directories(*folder, error);
    if (error || !fs::is_directory(*folder)) {
        tl::logError("Share: the picture was not saved: the folder " + folder->string() +
                     " cannot be made (" + (error ? error.message() : "not a folder") + ")");
        showStatus("Saving failed: " + shownFolder + " cannot be made");
        return;
    }
    const std::optional<fs::path> file = freeFileName(*folder);
    if (!file) {
        tl::logError("Share: the picture was not saved: every name for it in " + folder->string() +
                     " is taken");
        showStatus("Saving failed: no free file name in " + shownFolder);
        return;
    }
    if (!tl::writePng(file->string(), *ImgTex)) {
        tl::logError("Share: the picture could not be written to " + file->string());
        showStatus("Saving failed: " + tl::UserFolders::shortForm(*file) + " cannot be written");
        return;
    }
    tl::logDebug("Share: picture saved to " + file->string());
    // The clipboard is touched only once the file is written, so a failed save leaves its old
    // content. A failed copy does not undo the save, it only changes the end of the status line.
    const bool copied = tl::Clipboard::setText(ConstructShareMessage());
    showStatus("Saved to " + tl::UserFolders::shortForm(*file) +
               (copied ? " \xe2\x80\x94 message copied"
                       : " \xe2\x80\x94 the message could not be copied"));
}

// The name is the app's name and the local time to the second, with dashes in the time because
// Windows refuses colons in file names. The first try has no suffix, later ones end in " (2)", "
// (3)" and so on up to " (1000)", after which nullopt is returned.
std::optional<fs::path> ShareUIController::freeFileName(const fs::path& folder) const {
    const Quarnel::AppInfo* info = Quarnel::AppInfo::Instance();
    const tl::LocalDateTime t = world().app().clock().localNow();
    const std::string stem = fileNamePart(info ? info->APP_NAME : "") + " " +
                             std::to_string(t.year) + "-" + twoDigits(t.month) + "-" +
                             twoDigits(t.day) + " " + twoDigits(t.hour) + "-" +
                             twoDigits(t.minute) + "-" + twoDigits(t.second);
    for (int n = 1; n <= kMostSameNames; ++n) {
        const fs::path candidate =
            folder / (stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".png");
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // taken. A path that cannot be examined does not give not_found either and is passed over.
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found)
            return candidate;
    }
    return std::nullopt;
}

void ShareUIController::showStatus(const std::string& message) {
    if (tl::Text* text = statusText.get()) text->setText(message);
    setActive(statusbar, true);
}

// A missing manager gives an empty message, an empty name or a score of 0 instead of a failure.
// For an app named "Tap Hop" and a score of 12, "[score] in [AppName] [#AppName]" becomes "12 in
// Tap Hop #TapHop".
std::string ShareUIController::ConstructShareMessage() const {
    const Quarnel::ScreenshotSharer* sharer = Quarnel::ScreenshotSharer::Instance();
    const Quarnel::ScoreManager* scores = Quarnel::ScoreManager::Instance();
    const Quarnel::AppInfo* info = Quarnel::AppInfo::Instance();
    std::string message = sharer ? sharer->shareMessage : "";
    const std::string name = info ? info->APP_NAME : "";
    std::string tag = name;
    std::erase(tag, ' ');
    replaceAll(message, "[score]", std::to_string(scores ? scores->Score() : 0));
    replaceAll(message, "[AppName]", name);
    replaceAll(message, "[#AppName]", "#" + tag);
    return message;
}

void ShareUIController::ShowToolbar() {
    setActive(toolbar, true);
}

// Clips are never recorded here, so there is no progress to show.
void ShareUIController::ShowGifExportingProgress(float) {}

void ShareUIController::ShowGifUploadingProgress(float) {}
