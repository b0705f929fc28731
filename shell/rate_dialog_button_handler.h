#pragma once
// The two buttons of the rate prompt (a component on the prompt itself).
#include "platform/core/component.h"

namespace AdsPackage {

class RateDialogButtonHandler : public tl::ComponentOf<RateDialogButtonHandler> {
  public:
    // Opens the app's store page; the prompt stays up.
    void rateUsButtonClicked();
    // Closes the prompt.
    void notNowButtonClicked();
};

}  // namespace AdsPackage
