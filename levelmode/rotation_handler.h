#pragma once
// Spins its object steadily about its own axes: axis times speed degrees per second of
// game time (by default 8 degrees a second about the local y axis).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace AdsPackage::Utilities {

class RotationHandler : public tl::ComponentOf<RotationHandler> {
  public:
    tl::Vec3 rotationAxis{0, 1, 0};
    float speed = 8;  // degrees per second

  protected:
    void onFrame() override;
};

}  // namespace AdsPackage::Utilities
