#pragma once
// Opens the rate prompt once the player has won two more levels than lost since it last
// opened; the count lives in "RateUsDialogCount".
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class RateUsDialog : public tl::ComponentOf<RateUsDialog> {
  public:
    struct Statics {
        tl::Ref<RateUsDialog> instance;
    };
    static RateUsDialog* Instance();

    tl::Ref<tl::Object> rateUsDialogTemplate;
    tl::Ref<tl::Object> rateUsDialog;  // the copy opened last

    void addRateUsCount();       // after a won level
    void subtractRateUsCount();  // after a lost one

  protected:
    void onCreate() override;
};

}  // namespace AdsPackage
