#pragma once
// Sits on a rendered part of a hurdle: a moment after the part first comes into view, its
// target drops to a flat start scale and grows back to its full size, with debug lines.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class HurdleScaleController : public tl::ComponentOf<HurdleScaleController> {
  public:
    // Scene-set.
    tl::Ref<tl::Object> parentObject;                  // whose local scale grows
    float timeScale = 1;                               // seconds the growth takes
    float timeToWaitToScaleAfterBranchVisible = 0.2f;  // seconds from first sight to growth
    tl::Vec3 startScale{1, 0.3f, 1};

    // Run-time state (public for tests; written only by this component).
    tl::Vec3 endScale{1, 1, 1};
    bool disableCheck = false;

  protected:
    void onStart() override;
    void onBecameVisible() override;

  private:
    tl::Routine ScaleBranch(tl::Vec3 start, tl::Vec3 end, float time);
    bool grownBeforeStart_ = false;
};
