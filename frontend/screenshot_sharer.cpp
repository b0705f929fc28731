#include "frontend/screenshot_sharer.h"

#include <algorithm>
#include <optional>

#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "runner/game_manager.h"

namespace Quarnel {

ScreenshotSharer* ScreenshotSharer::Instance() {
    return tl::classState<Statics>().instance.get();
}

void ScreenshotSharer::onCreate() {
    sharedImageFormat = SharedImageType::PNG;
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

void ScreenshotSharer::onEnable() {
    GameManager::GameStateChanged().add(this, &ScreenshotSharer::GameManager_GameStateChanged);
}

void ScreenshotSharer::onDisable() {
    GameManager::GameStateChanged().remove(this, &ScreenshotSharer::GameManager_GameStateChanged);
}

void ScreenshotSharer::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState != GameState::GameOver || disableSharing) return;
    if (sharedImageFormat == SharedImageType::PNG || sharedImageFormat == SharedImageType::Both)
        startRoutine(CRCaptureScreenshot());
}

// The engine renders the main camera into a target of the screen's size and reads it back;
// the screen's overlays are not part of it. The picture is made once and then overwritten,
// keeping the size of the first capture.
tl::Routine ScreenshotSharer::CRCaptureScreenshot() {
    co_await tl::endOfFrame();
    tl::Graphics& graphics = world().graphics();
    const tl::Camera* camera = graphics.mainCamera();
    std::optional<tl::Picture> shot;
    if (camera) shot = graphics.capture(*camera, graphics.screenWidth(), graphics.screenHeight());
    co_await tl::nextFrame();
    co_await tl::nextFrame();
    if (!shot || shot->empty()) co_return;
    // A picture of red, green and blue: blended draws leave the frame's alpha below 1.
    for (tl::Picture::Rgba& p : shot->pixels()) p.a = 255;
    if (!capturedScreenshot_) {
        capturedScreenshot_ = std::make_shared<tl::Picture>(std::move(*shot));
        co_return;
    }
    // Copied from the lower-left corner into the picture of the first size.
    tl::Picture& kept = *capturedScreenshot_;
    if (kept.width() == shot->width() && kept.height() == shot->height()) {
        kept.pixels() = std::move(shot->pixels());
        co_return;
    }
    const int w = std::min(kept.width(), shot->width());
    for (int y = 0; y < std::min(kept.height(), shot->height()); ++y) {
        const auto from = shot->pixels().begin() + std::ptrdiff_t(y) * shot->width();
        std::copy(from, from + w, kept.pixels().begin() + std::ptrdiff_t(y) * kept.width());
    }
}

}  // namespace Quarnel
