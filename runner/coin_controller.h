#pragma once
// Animates a gold pickup: bobs it up and down and spins it; GoUp sends it flying up and parks
// it under the coin wallet. A pickup with a renderer of its own animates only while a camera
// sees it: out of sight its bob and spin stand still, and they go on from the same point of
// the cycle when it comes back into view.
#include "platform/core/component.h"
#include "platform/core/math.h"

class CoinController : public tl::ComponentOf<CoinController> {
  public:
    bool bounce = true;
    bool rotate = true;

    void GoUp();

    // The bob and the spin are running now (false while the pickup is out of sight).
    bool animating() const;

  protected:
    void onStart() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;

  private:
    tl::Routine Bounce();
    tl::Routine Rotate();
    tl::Routine Up();
    // Starts whichever of the bob and the spin is wanted and not running.
    void animate();
    bool inSight() const;
    float bobOffset() const;
    void setBobHeight(float offset);
    void setWorldHeight(float y);

    bool stop = false;
    tl::Vec3 restLocal_{0, 0, 0};  // where the coin rests on its segment
    // Where the bob stands, kept here rather than in the routine so that a pause loses nothing.
    float bobElapsed_ = 0;
    bool bobRising_ = true;
    tl::RoutineId bounceRoutine_ = 0;
    tl::RoutineId rotateRoutine_ = 0;
};
