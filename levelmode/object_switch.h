#pragma once
// Shows or hides its targets when a scene event asks: a hint appearing while the vehicle is in
// its zone, the parking bay opening once the last gate is passed, a notice on a dialog.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage::Utilities {

class ObjectSwitch : public tl::ComponentOf<ObjectSwitch> {
  public:
    std::vector<tl::Ref<tl::Object>> targets;

    void switchOn();
    void switchOff();
};

}  // namespace AdsPackage::Utilities
