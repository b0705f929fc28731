/*
 * Picks how strongly each canvas scaler follows screen height, once at start, from the screen's
 * aspect ratio.
 */
#include "frontend/screen_resolution_handler.h"

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

void ScreenResolutionHandler::onStart() {
    setMultiResolutionScreens();
}

void ScreenResolutionHandler::setMultiResolutionScreens() {
    const tl::Screen& screen = world().graphics().screen();
    const float aspect = float(screen.width()) / float(screen.height());
    for (tl::Canvas* canvas : world().findAll<tl::Canvas>(true)) {
        tl::CanvasScaler* scaler = canvas->get<tl::CanvasScaler>();
        if (!scaler) continue;
        // 2400x1080 (2.22) matches height fully and 1920x1080 (1.78) takes 0.8; at 1.7 or below,
        // as on 4:3, the scaler keeps its own setting.
        if (aspect > 2.0f)
            scaler->setMatchWidthOrHeight(1);
        else if (aspect > 1.7f)
            scaler->setMatchWidthOrHeight(0.8f);
    }
}
