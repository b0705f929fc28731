// The screens before a level as built: the vehicle line-up both the garage and level mode
// use, the garage on its stand, the level panel's buttons, the gameplay stand-in, and the
// steps each scene is built in.
#include "scenes/selection_scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/level_selection_scene.h"
#include "scenes/vehicles.h"
#include "shell/garage_manager.h"
#include "shell/level_manager.h"
#include "tests/support/ui_click.h"
#include "tests/support/vec_near.h"

namespace {

// Every test gets a fresh world with the real selection scenes registered. "Loading" is registered
// as an empty scene, so a button that leaves for it has somewhere to land and the test can read
// the active scene's name and the stored choices without a real loading screen moving on.
class SelectionScenes : public ::testing::Test {
  protected:
    SelectionScenes() {
        scenes::registerSelectionScenes(w.scenes());
        w.scenes().add("Loading", [](tl::World&) {});
    }
    // Loads the scene at once and runs one frame, so what the components do on their first frame
    // is done before a test looks. It returns void because gtest's ASSERT macros need that; a
    // failed load ends this helper and is reported, while the calling test carries on.
    void open(const std::string& scene) {
        ASSERT_TRUE(w.loadSceneNow(scene));
        w.frame();
    }
    tl::World w{tl::WorldOptions::quiet()};
};

}  // namespace

TEST(VehicleLineUp, FourVehiclesPricedFromFreeToFifteenHundred) {
    // The order matters as much as the numbers: the garage steps through the line-up by index, so
    // the 250 in second place is the price the arrow test below expects on the purchase button.
    std::vector<int> prices;
    for (const scenes::Vehicle& v : scenes::vehicles()) prices.push_back(v.price);
    EXPECT_EQ(prices, (std::vector<int>{0, 250, 500, 1500}));
}

// Builds each vehicle alone, without a scene, and compares the objects with the tuning they were
// made from. New vehicles are covered as soon as they join the line-up.
TEST(VehicleLineUp, EachVehicleIsAChassisWithABodyAndFourWheelsOnTheGround) {
    tl::World w{tl::WorldOptions::quiet()};
    for (const scenes::Vehicle& v : scenes::vehicles()) {
        SCOPED_TRACE(v.name);
        const scenes::VehicleTuning& t = v.tuning;
        tl::Object& chassis = scenes::buildVehicle(w, v);
        EXPECT_EQ(chassis.name(), v.name);
        const tl::Body* body = chassis.get<tl::Body>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass, t.mass);
        // A freshly built vehicle is a free body. The garage has to make its copies kinematic
        // itself, which its own test checks.
        EXPECT_FALSE(body->kinematic);
        const tl::BoxCollider* box = chassis.get<tl::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The chassis rides on its wheels, clear of the ground.
        EXPECT_GT(box->center.y - box->size.y / 2, 0.0f);
        ASSERT_NE(chassis.findChild("Body"), nullptr);
        EXPECT_NE(chassis.findChild("Body")->get<tl::Renderer>(), nullptr);
        for (std::size_t i = 0; i < scenes::kWheelNames.size(); ++i) {
            const tl::Object* wheel = chassis.findChild(scenes::kWheelNames[i]);
            ASSERT_NE(wheel, nullptr) << scenes::kWheelNames[i];
            EXPECT_EQ(wheel->parent(), &chassis);
            // Wheel i of the tuning must belong to name i of kWheelNames; reordering one list
            // without the other puts a wheel in the wrong corner.
            EXPECT_TRUE(tl::test::near(wheel->localPosition(), t.wheelPositions[i], 1e-6f));
            // A wheel's centre sits one radius above the chassis origin, so its lowest point is at
            // height 0: a radius of 0.4 with y at 0.4 touches the ground exactly. The chassis
            // origin is therefore at ground level, not at the middle of the body.
            EXPECT_FLOAT_EQ(wheel->localPosition().y, t.wheelRadius);
            EXPECT_NE(wheel->get<tl::Renderer>(), nullptr);
        }
        // Left wheels on the left, front wheels in front.
        EXPECT_LT(t.wheelPositions[0].x, 0);
        EXPECT_GT(t.wheelPositions[1].x, 0);
        // Positive x is right and positive z is forward, so index 0 is front left, 1 is on the
        // right and 2 is further back than 0.
        EXPECT_GT(t.wheelPositions[0].z, t.wheelPositions[2].z);
        EXPECT_GT(t.engineForce, 0);
        EXPECT_GT(t.topSpeed, 0);
        const scenes::VehicleRatings r = scenes::ratingsOf(v);
        // Ratings are fractions of a full score: 1 is allowed for the best, but 0 is not, so no
        // vehicle rates as having nothing.
        for (float rating : {r.speed, r.power, r.handling}) {
            EXPECT_GT(rating, 0);
            EXPECT_LE(rating, 1);
        }
    }
}

TEST_F(SelectionScenes, EachSceneIsBuiltInSeveralSteps) {
    // The steps are counted from the registration alone; no scene is loaded here. Counts that
    // depend on content are derived from it, so four vehicles give the garage 2 + 4 = 6 steps, and
    // ten levels with four vehicles give the gameplay scene 3 + 10 + 4 = 17.
    const std::size_t vehicleCount = scenes::vehicles().size();
    EXPECT_EQ(w.scenes().steps("LevelSelection").size(), 4u);
    EXPECT_EQ(w.scenes().steps("Garage").size(), 2 + vehicleCount);
    // The HUD and screens, a step per level, the free yard, a step per vehicle, the back key.
    EXPECT_EQ(w.scenes().steps("GamePlay").size(),
              3 + std::size_t(scenes::kLevelCount) + vehicleCount);
}

TEST_F(SelectionScenes, TheGarageShowsOneVehicleStandingStillAndTurning) {
    open("Garage");
    const auto* garage = w.findFirst<AdsPackage::GarageManager>();
    ASSERT_NE(garage, nullptr);
    ASSERT_EQ(garage->carsArray.size(), scenes::vehicles().size());
    int shown = 0;
    for (const auto& car : garage->carsArray) {
        shown += car.carModel->activeSelf() ? 1 : 0;
        // Kinematic bodies are not moved by gravity or contacts, which keeps the car on its spot
        // while the stand turns it.
        EXPECT_TRUE(car.carModel->get<tl::Body>()->kinematic);
    }
    EXPECT_EQ(shown, 1);
    // Relies on the first car being the one on show with fresh preferences. Position and facing
    // are copied before time runs, so they can be compared with the live object afterwards.
    tl::Object& first = *garage->carsArray[0].carModel;
    const tl::Vec3 at = first.position();
    const tl::Vec3 facing = first.forward();
    w.runSeconds(1);
    EXPECT_TRUE(tl::test::near(first.position(), at, 1e-4f)) << "stands on the spot";
    // The facing must differ clearly after one second. A stand speed that made whole turns in that
    // second would bring the car back to where it began and fail here, although it does turn.
    EXPECT_FALSE(tl::test::near(first.forward(), facing, 0.05f)) << "turns on the stand";
}

TEST_F(SelectionScenes, TheGarageArrowsStepThroughTheLineUp) {
    open("Garage");
    const auto* garage = w.findFirst<AdsPackage::GarageManager>();
    ASSERT_TRUE(testsupport::click(w, "NextCarButton"));
    EXPECT_EQ(garage->selectedCarIndex, 1);
    ASSERT_NE(w.findByName("PurchaseButton"), nullptr);
    // The button's first child carries its label. The second vehicle costs 250 and is not owned in
    // a fresh store, so the label offers the purchase with the price.
    EXPECT_EQ(w.findByName("PurchaseButton")->child(0)->get<tl::Text>()->text(), "Purchase\n250$");
    EXPECT_EQ(w.findByName("Car Name Text")->get<tl::Text>()->text(), "Ranger");
    ASSERT_TRUE(testsupport::click(w, "PrevCarButton"));
    // The second step back passes the start of the list: from index 1 to 0, then round to 3, the
    // last of four.
    ASSERT_TRUE(testsupport::click(w, "PrevCarButton"));
    EXPECT_EQ(garage->selectedCarIndex, 3);
}

TEST_F(SelectionScenes, TheLevelPanelHasTenNumberedButtonsEachWithAHiddenLock) {
    open("LevelSelection");
    // The scene itself stores the level count. The fallback of -1 can't be mistaken for a count,
    // so a missing key fails.
    EXPECT_EQ(w.prefs().getInt("TotalLevels", -1), scenes::kLevelCount);
    const auto* levels = w.findFirst<AdsPackage::LevelManager>();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->levelsArray.size(), std::size_t(scenes::kLevelCount));
    for (int i = 0; i < scenes::kLevelCount; ++i) {
        const tl::Object& b = *levels->levelsArray[std::size_t(i)];
        // Names count from 1 while the array counts from 0, so index 2 is "Level3Button".
        EXPECT_EQ(b.name(), "Level" + std::to_string(i + 1) + "Button");
        EXPECT_TRUE(b.get<tl::Button>()->interactable());
        ASSERT_GE(b.childCount(), 2u);
        // Child 1 is the lock. With fresh preferences it is hidden on all the buttons, and each of
        // them can be pressed.
        EXPECT_FALSE(b.child(1)->activeSelf());
    }
    // The level panel opens from the game-mode panel, and a button there picks its level.
    EXPECT_EQ(w.findByName("Level3Button"), nullptr);
    // Until this click the plain lookup finds no level button, because the panel holding them is
    // still inactive.
    ASSERT_TRUE(testsupport::click(w, "LevelModeButton"));
    ASSERT_TRUE(testsupport::click(w, "Level3Button"));
    // The stored level is the array index, so button 3 stores 2. The click goes to "Loading" first
    // and leaves the real destination in "SceneToLoad".
    EXPECT_EQ(w.prefs().getInt("SelectedLevel", -1), 2);
    EXPECT_EQ(w.prefs().getString("SceneToLoad", ""), "GamePlay");
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

TEST_F(SelectionScenes, EveryControlIsThereByItsName) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> controls = {
        {"LevelSelection",
         {"BackButton", "GarageButton", "LevelModeButton", "FreeModeButton", "GameModeButton",
          "NoticeOkButton", "Level1Button", "Level10Button"}},
        {"Garage",
         {"BackButton", "NextCarButton", "PrevCarButton", "PurchaseButton", "PurchaseYesButton",
          "PurchaseNoButton", "PurchaseOkButton", "NotEnoughCoinsCloseButton",
          "WatchForCoinsButton", "NextScreenButton", "PlayButton"}},
        {"GamePlay",
         {"PauseButton", "ResetCarButton", "ObjectiveOkButton", "ResumeButton", "RestartButton",
          "HomeButton"}},
    };
    // The three scenes are opened one after another in the same world, and the lookup includes
    // inactive objects because many of these controls sit on panels that start closed. Nothing is
    // clicked: the check is only that each button has some handler attached. A renamed button must
    // be renamed in this table too.
    for (const auto& [scene, names] : controls) {
        open(scene);
        for (const std::string& name : names) {
            const tl::Object* o = w.findByNameIncludingInactive(name);
            ASSERT_NE(o, nullptr) << scene << " has no " << name;
            const tl::Button* b = o->get<tl::Button>();
            ASSERT_NE(b, nullptr) << name;
            EXPECT_FALSE(b->onClick().empty()) << scene << ": " << name << " does nothing";
        }
    }
}
