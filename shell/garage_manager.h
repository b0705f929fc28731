#pragma once
// The garage: one vehicle at a time on the display spot, stepped through with next and
// previous. A vehicle with a price is bought once with coins from "TotalGems" and stays
// bought ("UnlockedVehicle" + index); a free or bought one can be taken on to level
// selection or straight to gameplay, which stores it under "SelectedVehicle".
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shell/car_with_properties.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class GarageManager : public tl::ComponentOf<GarageManager> {
  public:
    std::vector<CarWithProperties> carsArray;
    tl::Ref<tl::Object> selectedCarTransform;  // the display spot
    tl::Ref<tl::Text> totalCoinsText;
    tl::Ref<tl::Object> nextScreenButton;
    tl::Ref<tl::Object> purchaseBtn;  // its first child carries the price label
    tl::Ref<tl::Object> purchaseDialog;
    tl::Ref<tl::Object> notEnoughCoinsDialog;
    tl::Ref<tl::Object> purchaseConfirmationDialog;
    int totalCoins = 0;
    int selectedCarIndex = 0;

    // The vehicle shown, or nullptr when the garage has none.
    const CarWithProperties* selectedCarWithProps() const;
    // Bought for good, or free.
    bool isUnlocked(int carIndex);

    void showSelectedCar();
    void checkPurchaseStatus();
    void selectCarNextBtn();
    void selectCarPrevBtn();
    void showPurchaseDialog();
    void purchaseDialogYesBtn();
    void purchaseDialogNoBtn();
    void purchaseConfirmationDialogOkBtn();
    void closeNotEnoughCoinsDialog();
    void startLevelSelection();
    void startGamePlay();
    void backToMainMenu();

  protected:
    void onStart() override;

  private:
    void step(int by);

    std::set<int> reportedUnlockKeys_;  // text under an unlock key is logged once per vehicle
};

}  // namespace AdsPackage
