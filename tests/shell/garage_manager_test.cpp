// The garage: stepping through the vehicles, what the display shows for a free, a bought and
// an unbought vehicle, buying with the shared balance, and going on with the shown vehicle.
#include "shell/garage_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/coin_manager.h"
#include "shell/car_stats_panel.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/vec_near.h"

using AdsPackage::GarageManager;

namespace {

// A garage of four vehicles priced 0, 250, 500 and 1500, with its buttons and dialogs, and
// the runner's wallet, whose cached balance must follow a purchase.
class Garage : public ::testing::Test {
  protected:
    // No frame is run here, so a test can still store unlock keys or empty the vehicle list before
    // open() gives the garage its first frame.
    Garage() {
        w.scenes().add("Loading", [](tl::World&) {});
        spot.setPosition({1, 0.3f, 2});
        // The spot is moved and turned away from the defaults, so a model that was never placed on
        // it fails the position and heading checks.
        spot.setEulerAngles({0, 215, 0});
        garage.selectedCarTransform = tl::Ref<tl::Object>(spot);
        garage.totalCoinsText = tl::Ref<tl::Text>(coinLabel);
        garage.nextScreenButton = tl::Ref<tl::Object>(goOn);
        garage.purchaseBtn = tl::Ref<tl::Object>(buy);
        // The caption has to be the button's first child, since buyCaption() reads child 0.
        w.create("Purchase Caption", &buy).add<tl::Text>("");
        garage.purchaseDialog = tl::Ref<tl::Object>(ask);
        garage.notEnoughCoinsDialog = tl::Ref<tl::Object>(tooFew);
        garage.purchaseConfirmationDialog = tl::Ref<tl::Object>(confirm);
        for (tl::Object* dialog : {&ask, &tooFew, &confirm}) dialog->setActive(false);
        int i = 0;
        for (int price : {0, 250, 500, 1500}) {
            // The number in the name is the vehicle's index in carsArray, the same one that ends
            // its "UnlockedVehicle" key.
            tl::Object& model = w.create("Car " + std::to_string(i++));
            model.add<tl::Body>();
            garage.carsArray.push_back({tl::Ref<tl::Object>(model), price});
        }
    }

    // The garage's first frame, with this balance stored.
    void open(int coins) {
        // The balance has to be stored before the frame, because the coin label is filled from it
        // there.
        prefs.setInt("TotalGems", coins);
        w.frame();
    }
    // Steps forward only and relies on the wrap after the last vehicle to reach a lower index. The
    // index must be one the garage has, or the loop never ends.
    void showCar(int index) {
        while (garage.selectedCarIndex != index) garage.selectCarNextBtn();
    }
    tl::Object& model(int index) { return *garage.carsArray[std::size_t(index)].carModel; }
    std::string buyCaption() { return buy.child(0)->get<tl::Text>()->text(); }
    int shownModels() {
        int n = 0;
        for (const auto& car : garage.carsArray) n += car.carModel->activeSelf() ? 1 : 0;
        return n;
    }
    // Goes through the whole purchase as a player would. OK is pressed only if the confirmation
    // opened, so with too few coins this ends at the other dialog.
    void buyShown() {
        garage.showPurchaseDialog();
        garage.purchaseDialogYesBtn();
        if (confirm.activeSelf()) garage.purchaseConfirmationDialogOkBtn();
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    Quarnel::CoinManager& runnerWallet = w.create("Runner Wallet").add<Quarnel::CoinManager>();
    tl::Object& spot = w.create("Display Spot");
    tl::Text& coinLabel = w.create("Coins").add<tl::Text>("?");
    tl::Object& goOn = w.create("Go On");
    tl::Object& buy = w.create("Purchase Button");
    tl::Object& ask = w.create("Purchase Dialog");
    tl::Object& tooFew = w.create("Not Enough Coins Dialog");
    tl::Object& confirm = w.create("Purchase Confirmation Dialog");
    GarageManager& garage = w.create("Garage").add<GarageManager>();
};

}  // namespace

TEST_F(Garage, OpensOnTheFirstVehicleStandingStillOnTheSpot) {
    open(320);
    EXPECT_EQ(coinLabel.text(), "320");
    EXPECT_EQ(garage.selectedCarIndex, 0);
    EXPECT_EQ(shownModels(), 1);
    EXPECT_TRUE(model(0).activeSelf());
    EXPECT_TRUE(tl::test::near(model(0).position(), spot.position()));
    EXPECT_TRUE(tl::test::near(model(0).forward(), spot.forward()));
    // The hidden vehicles are checked as well: each body must be held still before its model is
    // ever shown.
    for (const auto& car : garage.carsArray) {
        const tl::Body* body = car.carModel->get<tl::Body>();
        EXPECT_TRUE(body->kinematic);
        EXPECT_FALSE(body->useGravity);
    }
}

TEST_F(Garage, AFreeVehicleCanBeTakenOnAtOnce) {
    // A price of 0 needs neither coins nor an unlock key, so an empty balance is enough.
    open(0);
    EXPECT_TRUE(goOn.activeSelf());
    EXPECT_FALSE(buy.activeSelf());
}

TEST_F(Garage, NextOnTheLastShowsTheFirstAndPreviousOnTheFirstShowsTheLast) {
    open(0);
    // From index 0 a step back gives 3, the last of four, and the next step forward gives 0 again.
    garage.selectCarPrevBtn();
    EXPECT_EQ(garage.selectedCarIndex, 3);
    EXPECT_TRUE(model(3).activeSelf());
    EXPECT_FALSE(model(0).activeSelf());
    EXPECT_TRUE(tl::test::near(model(3).position(), spot.position()));

    garage.selectCarNextBtn();
    EXPECT_EQ(garage.selectedCarIndex, 0);
    EXPECT_TRUE(model(0).activeSelf());
    EXPECT_EQ(shownModels(), 1);

    for (int expected : {1, 2, 3, 0}) {
        garage.selectCarNextBtn();
        EXPECT_EQ(garage.selectedCarIndex, expected);
        // Exactly one model may be visible after each step; a previous one left on would make this
        // 2.
        EXPECT_EQ(shownModels(), 1);
    }
}

TEST_F(Garage, AnUnboughtVehicleShowsItsPriceOnTheBuyButton) {
    open(0);
    showCar(2);
    EXPECT_TRUE(buy.activeSelf());
    EXPECT_FALSE(goOn.activeSelf());
    EXPECT_EQ(buyCaption(), "Purchase\n500$");
    showCar(3);
    EXPECT_EQ(buyCaption(), "Purchase\n1500$");
}

TEST_F(Garage, BuyingVehicleTwoWithSixHundredCoinsLeavesOneHundred) {
    open(600);
    showCar(2);
    garage.showPurchaseDialog();
    EXPECT_TRUE(ask.activeSelf());
    garage.purchaseDialogYesBtn();
    EXPECT_FALSE(ask.activeSelf());
    ASSERT_TRUE(confirm.activeSelf());
    EXPECT_FALSE(tooFew.activeSelf());
    EXPECT_FALSE(prefs.hasKey("UnlockedVehicle2"));  // only OK completes it

    garage.purchaseConfirmationDialogOkBtn();
    EXPECT_FALSE(confirm.activeSelf());
    // 600 less the price of 500 leaves 100. The store, the runner's wallet and the label must all
    // agree on it. The default of -1 keeps a missing key from looking like a balance.
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 100);
    EXPECT_EQ(prefs.getInt("UnlockedVehicle2", -1), 1);
    EXPECT_EQ(runnerWallet.Coins(), 100);
    EXPECT_EQ(coinLabel.text(), "100");
    EXPECT_TRUE(goOn.activeSelf());
    EXPECT_FALSE(buy.activeSelf());

    // Bought for good: shown again it needs no buying.
    garage.selectCarNextBtn();
    garage.selectCarPrevBtn();
    EXPECT_TRUE(goOn.activeSelf());
    EXPECT_FALSE(buy.activeSelf());
}

TEST_F(Garage, FourHundredCoinsDoNotBuyVehicleTwoAndNothingIsWritten) {
    open(400);
    showCar(2);
    garage.showPurchaseDialog();
    garage.purchaseDialogYesBtn();
    EXPECT_TRUE(tooFew.activeSelf());
    EXPECT_FALSE(confirm.activeSelf());
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 400);
    EXPECT_FALSE(prefs.hasKey("UnlockedVehicle2"));
    EXPECT_TRUE(buy.activeSelf());

    garage.closeNotEnoughCoinsDialog();
    EXPECT_FALSE(tooFew.activeSelf());
    // Answering no after the refusal must not touch the balance either.
    garage.purchaseDialogNoBtn();
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 400);
}

TEST_F(Garage, TheUnlockKeyCountsOnlyWhenItHoldsAnInteger) {
    // The type decides and not the value: the integer 0 counts as bought, while the text "1" does
    // not.
    prefs.setInt("UnlockedVehicle1", 0);  // any integer is a purchase
    prefs.setString("UnlockedVehicle2", "1");
    open(0);
    showCar(1);
    EXPECT_TRUE(goOn.activeSelf());
    showCar(2);
    EXPECT_FALSE(goOn.activeSelf());
    EXPECT_TRUE(buy.activeSelf());
    // Shown again, the odd value is not reported again.
    showCar(1);
    showCar(2);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "UnlockedVehicle2"), 1);
}

TEST_F(Garage, BuyingOverAnOddUnlockValueWritesAProperOne) {
    prefs.setString("UnlockedVehicle1", "yes");
    open(300);
    showCar(1);
    buyShown();
    // The text has to be replaced by an integer, or the vehicle would count as unbought again the
    // next time it is shown.
    EXPECT_EQ(prefs.getInt("UnlockedVehicle1", -1), 1);
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 50);
}

TEST_F(Garage, CoinsThatCameInSinceTheGarageOpenedAreKeptWhenPaying) {
    open(100);
    // Paying must start from the stored balance and not from the 100 read on opening: 700 less 500
    // leaves 200. The old figure would refuse the purchase or lose the reward.
    prefs.setInt("TotalGems", 700);  // a reward paid while the garage is open
    showCar(2);
    buyShown();
    EXPECT_EQ(prefs.getInt("UnlockedVehicle2", -1), 1);
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 200);
    EXPECT_EQ(coinLabel.text(), "200");
}

TEST_F(Garage, ABalanceThatFellShortBeforeOkBuysNothing) {
    open(600);
    showCar(2);
    garage.showPurchaseDialog();
    garage.purchaseDialogYesBtn();
    ASSERT_TRUE(confirm.activeSelf());
    prefs.setInt("TotalGems", 300);  // spent elsewhere meanwhile
    // Yes was accepted with 600 coins, so OK has to compare again: 300 is below the price of 500,
    // and the purchase turns into a refusal with nothing written.
    garage.purchaseConfirmationDialogOkBtn();
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 300);
    EXPECT_FALSE(prefs.hasKey("UnlockedVehicle2"));
    EXPECT_TRUE(tooFew.activeSelf());
    EXPECT_FALSE(goOn.activeSelf());
}

TEST_F(Garage, AVehicleAlreadyOwnedIsNeverPaidForTwice) {
    open(3000);  // enough to pay twice
    showCar(3);
    garage.showPurchaseDialog();
    garage.purchaseDialogYesBtn();
    garage.purchaseConfirmationDialogOkBtn();
    // The first OK leaves 1500, exactly the price again, so a second payment would succeed and
    // leave 0. The unlock key has to stop it, not the balance.
    garage.purchaseConfirmationDialogOkBtn();  // a second OK reaching the garage
    EXPECT_EQ(prefs.getInt("TotalGems", -1), 1500);
}

TEST_F(Garage, GoingOnToLevelSelectionStoresTheShownVehicle) {
    // The key is stored before opening, so a vehicle priced 1500 can be taken on with no coins.
    prefs.setInt("UnlockedVehicle3", 1);
    open(0);
    showCar(3);
    garage.startLevelSelection();
    EXPECT_EQ(prefs.getInt("SelectedVehicle", -1), 3);
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), "LevelSelection");
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

TEST_F(Garage, PlayStoresTheShownVehicleAndGoesToGameplay) {
    open(0);
    garage.startGamePlay();
    EXPECT_EQ(prefs.getInt("SelectedVehicle", -1), 0);
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), "GamePlay");
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

TEST_F(Garage, AnUnboughtVehicleIsNeverTakenOn) {
    open(0);
    showCar(1);
    garage.startLevelSelection();
    garage.startGamePlay();
    // The frame gives a scene change that was wrongly requested the chance to happen before the
    // checks.
    w.frame();
    EXPECT_FALSE(prefs.hasKey("SelectedVehicle"));
    EXPECT_FALSE(prefs.hasKey("SceneToLoad"));
    EXPECT_NE(w.activeSceneName(), "Loading");
}

TEST_F(Garage, BackGoesToTheMainMenuAndStoresNoVehicle) {
    open(0);
    garage.backToMainMenu();
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), "MainMenu");
    EXPECT_FALSE(prefs.hasKey("SelectedVehicle"));
}

TEST_F(Garage, WithoutVehiclesTheGarageShowsNothingAndSaysSo) {
    // The list is emptied before the first frame. Stepping through no vehicles must then leave the
    // buttons hidden, and the two steps must not repeat the error.
    garage.carsArray.clear();
    open(0);
    garage.selectCarNextBtn();
    garage.selectCarPrevBtn();
    EXPECT_FALSE(goOn.activeSelf());
    EXPECT_FALSE(buy.activeSelf());
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "no vehicles"), 1);
}

TEST_F(Garage, TheStatsPlateFollowsTheShownVehicle) {
    auto& stats = w.create("Stats").add<AdsPackage::CarStatsPanel>();
    stats.garage = tl::Ref<GarageManager>(garage);
    stats.nameText = tl::Ref<tl::Text>(w.create("Name").add<tl::Text>());
    tl::Image& bar = w.create("Speed").add<tl::Image>();
    stats.bars = {tl::Ref<tl::Image>(bar)};
    // The entries follow the order of carsArray, since the panel picks one by the garage's index;
    // each holds one value for the single bar.
    stats.cars = {{"Scout", {0.25f}}, {"Ranger", {0.5f}}, {"Rally", {0.75f}}, {"Bigfoot", {1}}};
    open(0);
    w.frame();
    EXPECT_EQ(stats.nameText->text(), "Scout");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
    garage.selectCarPrevBtn();
    // The panel is given a frame to catch up after the step. Going back from 0 shows index 3, so
    // the plate must read "Bigfoot" with a full bar.
    w.frame();
    EXPECT_EQ(stats.nameText->text(), "Bigfoot");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1);
}
