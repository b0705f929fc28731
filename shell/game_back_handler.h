#pragma once
// The back key (Escape): every press opens another exit dialog and slows time to the shell's
// pause. The copies go under this component's own object, so it belongs on a UI element over
// the whole screen, above the scene's other screens.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class GameBackHandler : public tl::ComponentOf<GameBackHandler> {
  public:
    tl::Ref<tl::Object> exitDialogTemplate;
    tl::Ref<tl::Object> exitDialog;  // the copy opened last

    void showBackDialog();

  protected:
    void onFrame() override;
};

}  // namespace AdsPackage
