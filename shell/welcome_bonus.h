#pragma once
// A one-time gift of coins per install, offered in a dialog on the scene's first frame.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class WelcomeBonus : public tl::ComponentOf<WelcomeBonus> {
  public:
    bool showWelcomeBonus = false;
    tl::Ref<tl::Object> welcomeBonusDialog;
    tl::Ref<tl::Text> WelcomeBonusDialogText;
    int coinsGiftOnWelcome = 500;
    // Every "[coins]" becomes the gift.
    std::string welcomeBonusWording = "Welcome! \nClaim your welcome bonus of [coins] coins";

    // The dialog's claim button.
    void ClaimWelcomeBonus();

  protected:
    void onStart() override;
};

}  // namespace AdsPackage
