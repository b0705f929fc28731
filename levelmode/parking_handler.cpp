/*
 * Keeps the parking progress in the image's own fill amount, which each physics step inside reads,
 * raises and writes back. The first entry empties it, later entries carry on from what is left,
 * and completion is final: the flag is never cleared, so the image does not come up again.
 */
#include "levelmode/parking_handler.h"

#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/physics/collider.h"
#include "platform/ui/image.h"

namespace AdsPackage::Utilities {

void ParkingHandler::onStart() {
    tl::Image* image = parkingImage.get();
    if (!image) {
        tl::logError("No Image passed in parking handler");
        return;
    }
    // An image with neither a sprite nor a picture is left as the scene set it.
    if (image->sprite().empty() && !image->hasPicture()) {
        tl::logError("Image Missing in parking image");
        return;
    }
    image->setType(tl::Image::Type::Filled);
    image->setFillAmount(0);
}

float ParkingHandler::fill() const {
    const tl::Image* image = parkingImage.get();
    return image ? image->fillAmount() : 0;
}

void ParkingHandler::setFill(float amount) {
    if (tl::Image* image = parkingImage.get()) image->setFillAmount(amount);
}

void ParkingHandler::onTriggerBegin(tl::Collider& other) {
    if (isFillingComplete_ || !other.object().compareTag(comparingTag)) return;
    // Only the first entry starts from zero; later ones must keep the progress an earlier visit
    // left.
    if (!isTrigger_) {
        isTrigger_ = true;
        setFill(0);
    }
    tl::logDebug("trigger enter" + other.object().name());
    tl::setActive(parkingImage, true);
}

void ParkingHandler::onTriggerStay(tl::Collider& other) {
    if (!other.object().compareTag(comparingTag)) return;
    setFill(fill() + fillingSpeed);
    // Without an image there is no fill to complete.
    if (isFillingComplete_ || !parkingImage || fill() < 1) return;
    // Set before the event is raised, so its listeners already see the parking as complete.
    isFillingComplete_ = true;
    tl::setActive(parkingImage, false);
    ParkingCompleteEvent.raise();
}

void ParkingHandler::onTriggerEnd(tl::Collider& other) {
    if (!other.object().compareTag(comparingTag)) return;
    tl::setActive(parkingImage, false);
    if (imageBackToStartWhenExit) setFill(0);
}

}  // namespace AdsPackage::Utilities
