#pragma once
// The slide routine of UI panels. It keeps going while the game is paused (time scale below
// 0.5), then in steps of 0.02 seconds of real time.
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace tl {
class UiRect;
}

namespace AdsPackage::Utilities {

class EffectControl {
  public:
    // Moves the rectangle's anchored position to `to` (x, y) over `duration` seconds and ends
    // exactly there. A rectangle destroyed meanwhile ends the routine.
    static tl::Routine MoveAnchor(tl::Ref<tl::UiRect> rect, tl::Vec3 to, float duration);
    static tl::Routine MoveAnchor(tl::UiRect& rect, tl::Vec3 to, float duration);
    // 0.02 while the time scale is below 0.5, else the frame time.
    static float getElapsedTime();
};

}  // namespace AdsPackage::Utilities
