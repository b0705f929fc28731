/*
 * Sets every target to the asked state without checking its present one, so repeated calls end the
 * same.
 */
#include "levelmode/object_switch.h"

#include "platform/core/set_active.h"

namespace AdsPackage::Utilities {

void ObjectSwitch::switchOn() {
    for (const auto& target : targets) tl::setActive(target, true);
}

void ObjectSwitch::switchOff() {
    for (const auto& target : targets) tl::setActive(target, false);
}

}  // namespace AdsPackage::Utilities
