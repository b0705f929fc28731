/*
 * Runs the garage around one index, selectedCarIndex, which the display, the price button, the
 * purchase and the start buttons all work from. A change of vehicle goes through step to
 * showSelectedCar and on to checkPurchaseStatus, which shows either the way onward or the price.
 * Buying takes three steps: the question, a first look at the balance, and the confirmation, where
 * coins are actually taken. The preferences store holds the true balance and the purchases;
 * totalCoins is a copy for the label and is read afresh before it decides anything.
 */
#include "shell/garage_manager.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

void clickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->playButtonClickSound();
}

// The key is built from the position in carsArray, so reordering the array or inserting a vehicle
// moves existing purchases to other vehicles.
std::string unlockKey(int carIndex) {
    return PrefsConstants::UNLOCKED_VEHICLE() + std::to_string(carIndex);
}

}  // namespace

void GarageManager::onStart() {
    tl::setActive(nextScreenButton, false);
    tl::setActive(purchaseBtn, false);
    totalCoins = world().prefs().getInt(PrefsConstants::TOTAL_GEMS(), 0);
    if (tl::Text* text = totalCoinsText.get()) text->setText(std::to_string(totalCoins));
    // The models stand still on display.
    for (const CarWithProperties& car : carsArray) {
        // Each model is hidden first, so that showSelectedCar leaves just the selected one
        // visible; an entry without a model is skipped.
        tl::Object* model = car.carModel.get();
        if (!model) continue;
        model->setActive(false);
        if (tl::Body* body = model->get<tl::Body>()) {
            // A kinematic body is not moved by forces or collisions, so the model stays where
            // showSelectedCar puts it.
            body->kinematic = true;
            body->useGravity = false;
        }
    }
    if (selectedCarIndex < 0 || selectedCarIndex >= int(carsArray.size())) {
        // An empty garage gets no warning here, because showSelectedCar reports it as an error
        // just below.
        if (!carsArray.empty())
            tl::logWarning("Garage: no vehicle " + std::to_string(selectedCarIndex) +
                           ", showing vehicle 0");
        selectedCarIndex = 0;
    }
    showSelectedCar();
}

// The pointer leads into carsArray, so it must not be kept across a change to that vector.
const CarWithProperties* GarageManager::selectedCarWithProps() const {
    if (selectedCarIndex < 0 || selectedCarIndex >= int(carsArray.size())) return nullptr;
    return &carsArray[std::size_t(selectedCarIndex)];
}

// Checks in order: an index outside the array is locked, a price of 0 or less is free without
// looking at the store, and otherwise the purchase key decides.
bool GarageManager::isUnlocked(int carIndex) {
    if (carIndex < 0 || carIndex >= int(carsArray.size())) return false;
    if (carsArray[std::size_t(carIndex)].price <= 0) return true;
    const std::string key = unlockKey(carIndex);
    const tl::PrefsStore& prefs = world().prefs();
    // The presence of the integer counts, not its value: a stored 0 would also mean bought.
    if (prefs.hasInt(key)) return true;
    // The key is written only as an integer; anything else under it is not a purchase.
    if (prefs.hasKey(key) && reportedUnlockKeys_.insert(carIndex).second)
        tl::logWarning(key + " holds text, not a purchase: the vehicle counts as not bought");
    return false;
}

// Does not hide the vehicle shown before; step does that while the old index is still set.
void GarageManager::showSelectedCar() {
    const CarWithProperties* car = selectedCarWithProps();
    if (!car) {
        tl::logError("Garage: there are no vehicles to show");
        return;
    }
    if (tl::Object* model = car->carModel.get()) {
        model->setActive(true);
        if (const tl::Object* spot = selectedCarTransform.get())
            model->setPositionAndRotation(spot->position(), spot->rotation());
        else
            tl::logError("Selected Car Transform Missing!!!");
    }
    // Runs even when the model is missing, so the buttons still match the selected vehicle.
    checkPurchaseStatus();
}

void GarageManager::checkPurchaseStatus() {
    // Both buttons go off first, so an early return below cannot leave one showing for the
    // previous vehicle.
    tl::setActive(purchaseBtn, false);
    tl::setActive(nextScreenButton, false);
    const CarWithProperties* car = selectedCarWithProps();
    if (!car) return;
    if (isUnlocked(selectedCarIndex)) {
        tl::setActive(nextScreenButton, true);
        return;
    }
    tl::Object* buy = purchaseBtn.get();
    if (!buy) return;
    const tl::Object* caption = buy->child(0);
    // The price is written if the first child has a text, as "Purchase" over "500$" for a price of
    // 500; without one the button still appears.
    if (tl::Text* label = caption ? caption->get<tl::Text>() : nullptr)
        label->setText("Purchase\n" + std::to_string(car->price) + "$");
    buy->setActive(true);
}

void GarageManager::step(int by) {
    const int count = int(carsArray.size());
    if (count == 0) return;
    if (const CarWithProperties* car = selectedCarWithProps()) tl::setActive(car->carModel, false);
    // Wraps at both ends. In C++ the remainder of a negative number is negative, so count is added
    // before the second remainder: with 4 vehicles, 0 - 1 gives -1, then 3, and 3 + 1 gives 0.
    selectedCarIndex = ((selectedCarIndex + by) % count + count) % count;
    showSelectedCar();
    clickSound();
}

void GarageManager::selectCarNextBtn() {
    step(1);
}

void GarageManager::selectCarPrevBtn() {
    step(-1);
}

void GarageManager::showPurchaseDialog() {
    tl::setActive(purchaseDialog, true);
    clickSound();
}

// Takes no coins yet, just chooses the next dialog. A balance equal to the price is enough.
void GarageManager::purchaseDialogYesBtn() {
    tl::setActive(purchaseDialog, false);
    const CarWithProperties* car = selectedCarWithProps();
    // The balance as it is now: coins may have come in since the garage opened.
    totalCoins = world().prefs().getInt(PrefsConstants::TOTAL_GEMS(), 0);
    if (tl::Text* text = totalCoinsText.get()) text->setText(std::to_string(totalCoins));
    if (car && totalCoins < car->price)
        tl::setActive(notEnoughCoinsDialog, true);
    else
        tl::setActive(purchaseConfirmationDialog, true);
    clickSound();
}

void GarageManager::purchaseDialogNoBtn() {
    tl::setActive(purchaseDialog, false);
    clickSound();
}

void GarageManager::purchaseConfirmationDialogOkBtn() {
    tl::setActive(purchaseConfirmationDialog, false);
    const CarWithProperties* car = selectedCarWithProps();
    if (!car) return;
    // Paid once, from the stored balance: a vehicle already owned costs nothing, and a
    // balance that fell short since the question is never taken below the price.
    if (!isUnlocked(selectedCarIndex)) {
        // Reads the balance again rather than using totalCoins, which dates from the previous
        // dialog.
        tl::PrefsStore& prefs = world().prefs();
        const int balance = prefs.getInt(PrefsConstants::TOTAL_GEMS(), 0);
        if (balance < car->price) {
            tl::logWarning("Garage: " + std::to_string(balance) + " coins do not pay " +
                           std::to_string(car->price));
            totalCoins = balance;
            if (tl::Text* text = totalCoinsText.get()) text->setText(std::to_string(totalCoins));
            tl::setActive(notEnoughCoinsDialog, true);
            return;
        }
        prefs.setInt(unlockKey(selectedCarIndex), 1);
        // The price is above 0 here, since a free vehicle counts as unlocked, and the balance
        // covers it, so the result stays between 0 and the balance: 1200 coins less 500 leaves
        // 700.
        totalCoins = tl::saturatingSub(balance, car->price);
        prefs.setInt(PrefsConstants::TOTAL_GEMS(), totalCoins);
        // Told after the new total is stored, so that a read of the store from there finds the
        // reduced balance.
        if (Quarnel::CoinManager* runnerWallet = Quarnel::CoinManager::Instance())
            runnerWallet->UpdateCoins();
        if (tl::Text* text = totalCoinsText.get()) text->setText(std::to_string(totalCoins));
    }
    // Also reached when the vehicle was already owned, where just the buttons change.
    tl::setActive(nextScreenButton, true);
    tl::setActive(purchaseBtn, false);
    clickSound();
}

void GarageManager::closeNotEnoughCoinsDialog() {
    tl::setActive(notEnoughCoinsDialog, false);
    clickSound();
}

void GarageManager::startLevelSelection() {
    clickSound();
    // Checked here as well as through the button's visibility, so a call for a locked vehicle
    // neither stores it nor leaves the garage.
    if (!isUnlocked(selectedCarIndex)) {
        tl::logWarning("Garage: vehicle " + std::to_string(selectedCarIndex) + " is not bought");
        return;
    }
    world().prefs().setInt(PrefsConstants::SELECTED_VEHICLE(), selectedCarIndex);
    SceneTransition::to(world(), PrefsConstants::LEVEL_SELECTION_SCENE_NAME());
}

void GarageManager::startGamePlay() {
    if (!isUnlocked(selectedCarIndex)) {
        tl::logWarning("Garage: vehicle " + std::to_string(selectedCarIndex) + " is not bought");
        clickSound();
        return;
    }
    // Stored before the transition is requested, so the choice is in place for the gameplay scene.
    world().prefs().setInt(PrefsConstants::SELECTED_VEHICLE(), selectedCarIndex);
    SceneTransition::to(world(), PrefsConstants::GAMEPLAY_SCENE_NAME());
    clickSound();
}

// Leaves SelectedVehicle untouched: browsing the garage and going back does not change the stored
// choice.
void GarageManager::backToMainMenu() {
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    clickSound();
}

}  // namespace AdsPackage
