#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/log.h"

namespace tl {

Image::Image(std::string sprite, const Color& color) : sprite_(std::move(sprite)) {
    color_ = color;
}

int Image::fillOriginCount(FillMethod method) {
    return method == FillMethod::Radial360 ? 4 : 2;
}

void Image::setFillMethod(FillMethod method) {
    fillMethod_ = method;
    if (fillOrigin_ >= fillOriginCount(method)) fillOrigin_ = 0;
}

void Image::setFillOrigin(int origin) {
    if (origin < 0 || origin >= fillOriginCount(fillMethod_)) {
        logWarning("Image fill origin " + std::to_string(origin) + " does not exist for its " +
                   "fill method; kept " + std::to_string(fillOrigin_));
        return;
    }
    fillOrigin_ = origin;
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isfinite(amount) ? clamp01(amount) : 0;
}

}  // namespace tl
