#pragma once
// A UI element that pulses when tapped and raises onClick at the peak of the pulse. Taps
// during a pulse are ignored. The pulse runs on real time, so it works while paused. It is
// a control the pointer presses, like a Button: a raycast target on it or below it (a child)
// catches the tap.
#include "platform/core/math.h"
#include "platform/core/scene_event.h"
#include "platform/time/routine.h"
#include "platform/ui/selectable.h"

namespace AdsPackage::Utilities {

class OnClickCanvasButton : public tl::ComponentOf<OnClickCanvasButton, tl::Selectable> {
  public:
    tl::SceneEvent onClick;
    tl::Vec3 scaleZoom{1.2f, 1.2f, 1.2f};
    float timeZoomOut = 0.05f;  // seconds to grow to scaleZoom
    float timeZoomIn = 0.1f;    // seconds to shrink back
    bool running = false;

    // What a click or tap on the element does.
    void onPointerClick();
    tl::Routine ButtonClick();

  protected:
    void onEnable() override;
    void onDisable() override;
    void onPointerUp(const tl::Vec2& p, bool overThis) override;
};

}  // namespace AdsPackage::Utilities
