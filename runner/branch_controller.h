#pragma once
// Sits on a rendered child of a branch and lengthens the branch (its parent) along its own z
// axis by one or more whole units of scale, starting a moment after it first comes into view.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class BranchController : public tl::ComponentOf<BranchController> {
  public:
    // Scene-set.
    float timeScale = 1;                               // seconds the growth takes
    float timeToWaitToScaleAfterBranchVisible = 0.2f;  // seconds from first sight to growth

    // Run-time state (public for tests; written only by this component).
    tl::Ref<tl::Object> temp;  // the object tagged "TrunkManager"
    tl::Vec3 startScale{1, 1, 1};
    tl::Vec3 endScale{1, 1, 1};
    bool disableCheck = false;
    float lengthToScale = 0;

  protected:
    void onStart() override;
    void onBecameVisible() override;

  private:
    tl::Routine ScaleBranch(tl::Vec3 start, tl::Vec3 end, float time);
    bool grownBeforeStart_ = false;
};
