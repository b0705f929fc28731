/*
 * Each contact callback applies the same tag test and then raises its own event, keeping no state
 * between calls, so several colliders inside at once each raise events.
 */
#include "levelmode/trigger_handler.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace AdsPackage::Utilities {

bool TriggerHandler::counts(const tl::Collider& other) const {
    // The empty tag is tested first, so that it means no filter and is never compared.
    return comparingTag.empty() || other.object().compareTag(comparingTag);
}

void TriggerHandler::onTriggerBegin(tl::Collider& other) {
    if (!counts(other)) return;
    tl::logDebug("Trigger Enter");
    TriggerEnterEvent.raise();
}

void TriggerHandler::onTriggerStay(tl::Collider& other) {
    if (!counts(other)) return;
    tl::logDebug("Trigger Stay");
    TriggerStayEvent.raise();
}

void TriggerHandler::onTriggerEnd(tl::Collider& other) {
    if (!counts(other)) return;
    tl::logDebug("Trigger Exit");
    TriggerExitEvent.raise();
}

}  // namespace AdsPackage::Utilities
