#pragma once
// An exit dialog that either quits the app (in the main menu) or goes back to the main menu
// (in any other scene), as its scene data says.
#include "shell/exit_dialog.h"

namespace AdsPackage {

enum class ExitDialogScene { MainMenu = 0, OtherScene = 1 };

class ExitDialogButtonHandler : public tl::ComponentOf<ExitDialogButtonHandler, ExitDialog> {
  public:
    ExitDialogScene exitDialogScene = ExitDialogScene::MainMenu;

    void ExitYesPressed() override;
};

}  // namespace AdsPackage
