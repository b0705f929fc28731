#pragma once
// Animates a gold pickup: bobs it up and down and spins it; GoUp sends it flying up and parks
// it under the coin wallet.
#include "platform/core/component.h"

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
    void setHeight(float y);

    bool stop = false;
};
