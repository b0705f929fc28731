#pragma once
// What every exit dialog's buttons share: "No" closes this one dialog (others opened by
// earlier back presses stay) and gives back the time scale from before the dialogs. "Yes" is
// each kind's own.
#include "platform/core/component.h"

namespace AdsPackage {

class ExitDialog : public tl::Component {
  public:
    virtual void ExitYesPressed() = 0;
    void ExitNoPressed();

  protected:
    ExitDialog() = default;
    ExitDialog(const ExitDialog&) = default;
    // The main menu's "Yes": the store is saved, then the app quits.
    void quitApplication();
};

}  // namespace AdsPackage
