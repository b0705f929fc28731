#pragma once
// The gameplay scene's exit dialog: "Yes" leaves the level for the main menu.
#include "shell/exit_dialog.h"

namespace AdsPackage {

class ExitDialogButtonHandlerGamePlay
    : public tl::ComponentOf<ExitDialogButtonHandlerGamePlay, ExitDialog> {
  public:
    void ExitYesPressed() override;
};

}  // namespace AdsPackage
