#pragma once
// Animates a gold pickup: bobs it up and down and spins it; GoUp sends it flying up and parks
// it under the coin wallet.
#include "platform/core/component.h"
#include "platform/core/math.h"

class CoinController : public tl::ComponentOf<CoinController> {
  public:
    bool bounce = true;
    bool rotate = true;

    void GoUp();

  protected:
    void onStart() override;

  private:
    tl::Routine Bounce();
    tl::Routine Rotate();
    tl::Routine Up();
    void setBobHeight(float offset);
    void setWorldHeight(float y);

    bool stop = false;
    tl::Vec3 restLocal_{0, 0, 0};  // where the coin rests on its segment
};
