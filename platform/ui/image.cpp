/*
 * Guards what an image stores: fill origins stay within the count of the chosen method, fill
 * amounts within 0 to 1, and native sizing needs both a picture and a rectangle.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/ui_rect.h"

namespace tl {

Image::Image(std::string sprite, const Color& color) : sprite_(std::move(sprite)) {
    color_ = color;
}

int Image::fillOriginCount(FillMethod method) {
    return method == FillMethod::Radial360 ? 4 : 2;
}

void Image::setFillMethod(FillMethod method) {
    fillMethod_ = method;
    // Radial360's origin 3 has no horizontal counterpart, so switching gives 0; origin 1 exists in
    // both and is kept.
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
    // NaN and both infinities become 0, so positive infinity empties the fill rather than
    // completing it.
    fillAmount_ = std::isfinite(amount) ? clamp01(amount) : 0;
}

void Image::setNativeSize() {
    UiRect* r = rect();
    if (!hasPicture() || !r) {
        logWarning("Image on '" + object().name() + "': no native size without " +
                   (r ? "a picture" : "a UI rect"));
        return;
    }
    r->setAnchorMax(r->anchorMin());
    r->setSizeDelta({float(picture_->width()), float(picture_->height())});
}

}  // namespace tl
