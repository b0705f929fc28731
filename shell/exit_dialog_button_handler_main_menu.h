#pragma once
// The main menu's exit dialog: "Yes" quits the app.
#include "shell/exit_dialog.h"

namespace AdsPackage {

class ExitDialogButtonHandlerMainMenu
    : public tl::ComponentOf<ExitDialogButtonHandlerMainMenu, ExitDialog> {
  public:
    void ExitYesPressed() override;
};

}  // namespace AdsPackage
