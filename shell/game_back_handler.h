#pragma once
// The back key (Escape): every press opens another exit dialog and slows time to the shell's
// pause. The copies go under this component's own object, so it belongs on a UI element over
// the whole screen, above the scene's other screens. "No" on any of them gives back the time
// scale the first one found, so a game paused under the dialogs stays paused.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class GameBackHandler : public tl::ComponentOf<GameBackHandler> {
  public:
    tl::Ref<tl::Object> exitDialogTemplate;
    tl::Ref<tl::Object> exitDialog;  // the copy opened last

    void showBackDialog();
    // Called by a dialog of this handler as "No" closes it.
    void dialogClosing();

  protected:
    void onFrame() override;

  private:
    bool anyDialogOpen() const;

    float timeScaleBeforeDialogs_ = 1;
};

}  // namespace AdsPackage
