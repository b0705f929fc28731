/*
 * Turns a screen size into a canvas scale. The setters keep the stored values finite and in range,
 * which the logarithms and the division in scaleFactor rely on.
 */
#include "platform/ui/canvas_scaler.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace tl {

CanvasScaler::CanvasScaler(const Vec2& referenceResolution, float matchWidthOrHeight) {
    // Going through the setters means a refused resolution leaves the default 800x600 in place.
    setReferenceResolution(referenceResolution);
    setMatchWidthOrHeight(matchWidthOrHeight);
}

void CanvasScaler::setReferenceResolution(const Vec2& r) {
    if (!(std::isfinite(r.x) && std::isfinite(r.y) && r.x > 0 && r.y > 0)) {
        logWarning("Canvas scaler reference resolution " + std::to_string(r.x) + "x" +
                   std::to_string(r.y) + " refused");
        return;
    }
    reference_ = r;
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
    // NaN and both infinities become 0, which follows the width.
    match_ = std::isfinite(match) ? clamp01(match) : 0;
}

void CanvasScaler::setConstantScale(float scale) {
    if (!(std::isfinite(scale) && scale > 0)) {
        logWarning("Canvas scaler constant scale " + std::to_string(scale) + " refused");
        return;
    }
    constantScale_ = scale;
}

float CanvasScaler::scaleFactor(float screenWidth, float screenHeight) const {
    if (mode_ == Mode::ConstantPixelSize) return constantScale_;
    // A side of zero would make its logarithm infinite.
    if (!(screenWidth > 0 && screenHeight > 0)) return 1;
    // Blend in log space, so doubling one side and halving the other cancel out.
    const float logWidth = std::log2(screenWidth / reference_.x);
    const float logHeight = std::log2(screenHeight / reference_.y);
    // With reference 800x600, screen 1600x600 and match 0.5, the logs are 1 and 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

}  // namespace tl
