#pragma once
// The gameplay scene's buttons: pause (time crawls at the shell's paused scale and all sound
// goes quiet), resume, restart the level and back to the main menu, the last two through the
// loading scene.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class GamePlayButtonHandler : public tl::ComponentOf<GamePlayButtonHandler> {
  public:
    tl::Ref<tl::Object> pauseScreen;  // may be missing: reported, the rest still happens

    void PauseBtnClicked();
    void ResumeBtnClicked();
    void RestartBtnClicked();
    void BackToHomeBtnClicked();
};

}  // namespace AdsPackage
