/*
 * Builds the garage scene as a series of steps that share one GarageBuild. The first step makes
 * the shell services and the still scenery, the second the screen with its GarageManager, and
 * after that one step per vehicle fills the line-up. buildScreen leaves references to the manager
 * and the stats panel in GarageBuild and addVehicle reads them, so the screen has to come before
 * the vehicles. The buttons hold no logic of their own: presses go to GarageManager methods, and
 * the video button also calls a RewardedVideoCompletionManager.
 */
#include "scenes/garage_scene.h"

#include <memory>
#include <string>

#include "frontend/rewarded_video_completion_manager.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles.h"
#include "shell/car_stats_panel.h"
#include "shell/garage_manager.h"
#include "shell/turntable.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;
using AdsPackage::GarageManager;

// Used by the stand's mesh and by the Display Spot in buildScreen, so a vehicle placed at the spot
// rests on the stand's top. Changing it moves both together.
constexpr float kStandHeight = 0.3f;
// The foot (radius 3.65) and the light disc (radius 3.0) are derived from this and follow when it
// changes.
constexpr float kStandRadius = 3.4f;
// The stand faces the camera with the vehicle's front turned a little to the left.
constexpr float kDisplayYaw = 215;

const Color kBulb{1.0f, 0.90f, 0.62f};
const Color kPlateInk{1, 1, 1, 0.85f};
// Seen wherever the green fill of a rating bar stops short.
const Color kBarBack{0.02f, 0.04f, 0.03f, 0.6f};
// What the not-enough-coins dialog's video pays.
constexpr int kGarageVideoCoins = 50;

// What the later steps of the build add to.
struct GarageBuild {
    // Both references stay empty until buildScreen has run. addVehicle tests them before use,
    // because it runs as a separate step.
    tl::Ref<GarageManager> garage;
    tl::Ref<AdsPackage::CarStatsPanel> stats;
};

// A wooden stand with a warm spot on it, two lamps over it, a plank shed behind and the
// forest round the clearing.
void buildStage(tl::World& world) {
    buildSkyCamera(world, {0, 3.4f, -10.5f}, {0, 1.15f, 0}, 42);
    tl::Object& stage = world.create("Stage");
    auto plain = std::make_shared<tl::Material>("stage", Color::white());
    auto wood = std::make_shared<tl::Material>("planks", Color::white());
    wood->setFloat(tl::Material::kGrain, 0.6f);

    tl::Object& meadow = world.create("Meadow", &stage);
    ModelBuilder grass;
    // The box is 0.2 thick and centred at -0.1, which puts the grass surface at y = 0, the height
    // the stand, the lamp posts and the trees are placed on.
    grass.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    meadow.add<tl::Renderer>(grass.build("meadow"), plain);

    tl::Object& stand = world.create("Display Stand", &stage);
    ModelBuilder m;
    // Pieces are placed by their centre, so half the height puts the base on the ground and the
    // top at kStandHeight. The second cylinder is a wider foot, 0.12 high.
    m.cylinder(kStandRadius, kStandHeight, {0, kStandHeight * 0.5f, 0}, barkColours()[1]);
    m.cylinder(kStandRadius + 0.25f, 0.12f, {0, 0.06f, 0}, barkColours()[2]);
    stand.add<tl::Renderer>(m.build("stand"), wood).setCastsShadow(false);
    tl::Object& spot = world.create("Spot", &stage);
    ModelBuilder disc;
    // The disc is 0.02 thick and centred 0.01 above the stand, so its underside touches the
    // stand's top at 0.30 and its face lies at 0.32. Were the two faces at the same height, they
    // would flicker against each other.
    disc.cylinder(kStandRadius - 0.4f, 0.02f, {0, kStandHeight + 0.01f, 0}, kSpotLight);
    spot.add<tl::Renderer>(disc.build("spot"), plain).setCastsShadow(false);

    // The shed: a plank wall with a roof edge and two posts.
    tl::Object& shed = world.create("Shed", &stage);
    ModelBuilder planks;
    // Planks are 0.56 high and 0.58 apart, which leaves a 0.02 gap between rows. The ninth is
    // centred at 0.3 + 8 * 0.58 = 4.94 and ends at 5.22, just under the roof edge. Odd and even
    // rows alternate between two bark colours.
    for (int i = 0; i < 9; ++i)
        planks.box({18, 0.56f, 0.3f}, {0, 0.3f + float(i) * 0.58f, 7.5f},
                   barkColours()[i % 2 ? 1 : 3]);
    planks.box({19, 0.4f, 2.2f}, {0, 5.5f, 6.8f}, barkColours()[2], {-12, 0, 0});
    for (float x : {-8.5f, 8.5f})
        planks.box({0.5f, 5.5f, 0.5f}, {x, 2.75f, 7.2f}, barkColours()[0]);
    shed.add<tl::Renderer>(planks.build("shed"), wood).setCastsShadow(false);

    // Two lamps light the stand.
    auto bulbs = std::make_shared<tl::Material>("bulbs", Color::white());
    // Emission belongs to the material, so the bulbs need their own mesh and renderer. Built into
    // the poles' mesh, they would make the posts glow as well.
    bulbs->setFloat(tl::Material::kEmission, 0.9f);
    ModelBuilder poles, lamps;
    // Scaling x instead of adding to it mirrors the arm and the lamp, so both reach inwards. For x
    // = 4.6 the arm is centred at 4.28 and the lamp hangs at 3.96; for x = -4.6 the signs flip.
    // The shade ends at 3.91, and the bulb, centred at 3.88, shows below it.
    for (float x : {-4.6f, 4.6f}) {
        poles.cylinder(0.1f, 4.2f, {x, 2.1f, 2.2f}, barkColours()[2]);
        poles.box({0.9f, 0.1f, 0.1f}, {x * 0.93f, 4.15f, 2.2f}, barkColours()[2]);
        poles.cylinder(0.3f, 0.22f, {x * 0.86f, 4.02f, 2.2f}, {0.25f, 0.25f, 0.27f});
        lamps.sphere(0.2f, {x * 0.86f, 3.88f, 2.2f}, kBulb);
    }
    tl::Object& poleObject = world.create("Lamp Posts", &stage);
    poleObject.add<tl::Renderer>(poles.build("lamp posts"), plain).setCastsShadow(false);
    tl::Object& lampObject = world.create("Lamps", &stage);
    lampObject.add<tl::Renderer>(lamps.build("lamps"), bulbs).setCastsShadow(false);

    // The trees nearest the middle, at x = -6 and 6, stand at z = 13 and 14, behind the shed wall
    // at 7.5. The others keep well to the sides, so the view of the stand stays open.
    const Planting trees[] = {{{-13, 0, 4}, 1.5f},  {{-16, 0, 12}, 1.8f}, {{14, 0, 3}, 1.6f},
                              {{17, 0, 11}, 1.7f},  {{-6, 0, 13}, 1.4f},  {{6, 0, 14}, 1.5f},
                              {{-22, 0, 20}, 1.6f}, {{23, 0, 19}, 1.8f}};
    plant(world, stage, "Tree", forestTreeMesh(), plain, trees);
    const Planting bushes[] = {{{-7, 0, -1}, 1.1f},
                               {{7.5f, 0, -0.5f}, 1.0f},
                               {{-10, 0, 6}, 1.2f},
                               {{10.5f, 0, 5.5f}, 1.1f}};
    plant(world, stage, "Bush", forestBushMesh(), plain, bushes);
}

// Returns the text itself, not its element, so that a caller can keep a reference to it, as
// buildStatsPlate does for the vehicle's name.
tl::Text& plateText(tl::World& world, tl::Object& parent, const std::string& name,
                    const std::string& words, Vec2 size, Vec2 offset, int fontSize,
                    tl::TextAlignment alignment, const Color& color, bool bold) {
    tl::Object& o = element(world, parent, name, size, offset);
    return text(world, o, words, fontSize, alignment, color, bold);
}

// The name and a bar per rating, bottom left.
AdsPackage::CarStatsPanel& buildStatsPlate(tl::World& world, tl::Object& screen) {
    // The plate and its bars are only for show, so their panels are taken out of press handling.
    tl::Object& plate = element(world, screen, "Car Stats", {640, 330}, {360, 200}, {0, 0});
    panel(plate, {0.10f, 0.14f, 0.11f, 0.6f}).setRaycastTarget(false);
    auto& stats = plate.add<AdsPackage::CarStatsPanel>();
    stats.nameText = tl::Ref<tl::Text>(plateText(world, plate, "Car Name", "", {580, 100}, {0, 105},
                                                 76, tl::TextAlignment::MiddleCenter, kGold, true));
    // This order is a contract with addVehicle, which lists a vehicle's ratings as speed, power,
    // handling. Reorder one list without the other and a bar shows the wrong rating.
    const char* labels[] = {"SPEED", "POWER", "HANDLING"};
    for (int i = 0; i < 3; ++i) {
        // The rows sit at y = 20, -50 and -120, under the name at 105.
        const float y = 20 - float(i) * 70;
        plateText(world, plate, std::string(labels[i]) + " Label", labels[i], {220, 60}, {-180, y},
                  34, tl::TextAlignment::MiddleLeft, kPlateInk, true);
        tl::Object& back =
            element(world, plate, std::string(labels[i]) + " Bar", {330, 30}, {110, y});
        panel(back, kBarBack).setRaycastTarget(false);
        tl::Object& fillObject = fill(world, back, std::string(labels[i]) + " Fill");
        tl::Image& bar = panel(fillObject, kGreen);
        bar.setRaycastTarget(false);
        // A Filled image is drawn only up to its fill amount, which lets a bar show a rating
        // without being resized.
        bar.setType(tl::Image::Type::Filled);
        bar.setFillMethod(tl::Image::FillMethod::Horizontal);
        stats.bars.emplace_back(bar);
    }
    return stats;
}

// A dialog with a line of text under its title.
tl::Object& garageDialog(tl::World& world, tl::Object& screen, const std::string& name,
                         const std::string& title, const std::string& words) {
    // The dimmer covers the screen and is the part to show and hide; the box on it takes the
    // buttons. The box is what gets returned, so callers reach the dimmer through its parent().
    // The dialog starts hidden.
    tl::Object& dimmer = fill(world, screen, name);
    tl::Object& box = dialog(world, dimmer, {920, 500}, title);
    plateText(world, box, name + " Text", words, {820, 140}, {0, 10}, 44,
              tl::TextAlignment::MiddleCenter, kInk, false);
    dimmer.setActive(false);
    return box;
}

// The manager is created before the buttons because their click handlers bind to it. Its public
// references are then filled in as the matching objects appear.
void buildScreen(tl::World& world, GarageBuild& build) {
    tl::Object& canvasObject = world.create("Garage UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& screen = fill(world, canvasObject, "Screen");

    tl::Object& garageObject = world.create("Garage");
    GarageManager& garage = garageObject.add<GarageManager>();
    build.garage = tl::Ref<GarageManager>(garage);
    tl::Object& displaySpot = world.create("Display Spot");
    // GarageManager gets this object as the place for the selected vehicle; height and yaw are set
    // here, not on the vehicles.
    displaySpot.setPosition({0, kStandHeight, 0});
    displaySpot.setEulerAngles({0, kDisplayYaw, 0});
    garage.selectedCarTransform = tl::Ref<tl::Object>(displaySpot);

    tl::Object& title = element(world, screen, "Title", {900, 150}, {0, -110}, {0.5f, 1});
    shadowedText(world, title, "GARAGE", 96, kGold);
    button(world, screen, "BackButton", "Back", {260, 100}, {170, -95}, kGrey, 48, {0, 1})
        .onClick()
        .add(garage, &GarageManager::backToMainMenu);

    garage.totalCoinsText = tl::Ref<tl::Text>(coinBalance(world, screen, {-230, -95}, {1, 1}));

    button(world, screen, "PrevCarButton", "<", {150, 150}, {140, 60}, kOrange, 96, {0, 0.5f})
        .onClick()
        .add(garage, &GarageManager::selectCarPrevBtn);
    button(world, screen, "NextCarButton", ">", {150, 150}, {-140, 60}, kOrange, 96, {1, 0.5f})
        .onClick()
        .add(garage, &GarageManager::selectCarNextBtn);

    AdsPackage::CarStatsPanel& stats = buildStatsPlate(world, screen);
    stats.garage = tl::Ref<GarageManager>(garage);
    build.stats = tl::Ref<AdsPackage::CarStatsPanel>(stats);

    // Either the buy button or the two ways on, bottom right.
    tl::Button& buy = button(world, screen, "PurchaseButton", "Purchase", {440, 170}, {-270, 150},
                             kOrange, 52, {1, 0});
    buy.onClick().add(garage, &GarageManager::showPurchaseDialog);
    garage.purchaseBtn = tl::Ref<tl::Object>(buy.object());
    // Shares the bottom right corner with the buy button: both end 50 units from the screen's edge
    // and overlap, so they are meant to be shown in turn. The garage holds the group, not its
    // single buttons, so LEVELS and PLAY appear and vanish together.
    tl::Object& goOn = element(world, screen, "Go On", {720, 170}, {-410, 150}, {1, 0});
    button(world, goOn, "NextScreenButton", "LEVELS", {340, 150}, {-185, 0}, kBlue, 60)
        .onClick()
        .add(garage, &GarageManager::startLevelSelection);
    button(world, goOn, "PlayButton", "PLAY", {340, 150}, {185, 0}, kGreen, 64)
        .onClick()
        .add(garage, &GarageManager::startGamePlay);
    garage.nextScreenButton = tl::Ref<tl::Object>(goOn);

    tl::Object& ask = garageDialog(world, screen, "Purchase Dialog", "BUY THIS VEHICLE?",
                                   "It is yours for good once you pay.");
    button(world, ask, "PurchaseYesButton", "Yes", {300, 100}, {-180, -160}, kGreen)
        .onClick()
        .add(garage, &GarageManager::purchaseDialogYesBtn);
    button(world, ask, "PurchaseNoButton", "No", {300, 100}, {180, -160}, kGrey)
        .onClick()
        .add(garage, &GarageManager::purchaseDialogNoBtn);
    // The reference goes to the dimmer, the box's parent. Pointing at the box would leave the
    // dimmer out when the dialog is shown or hidden.
    garage.purchaseDialog = tl::Ref<tl::Object>(*ask.parent());

    tl::Object& confirm = garageDialog(world, screen, "Purchase Confirmation Dialog",
                                       "GREAT CHOICE!", "Tap OK to unlock your new ride.");
    button(world, confirm, "PurchaseOkButton", "OK", {300, 100}, {0, -160}, kGreen)
        .onClick()
        .add(garage, &GarageManager::purchaseConfirmationDialogOkBtn);
    garage.purchaseConfirmationDialog = tl::Ref<tl::Object>(*confirm.parent());

    // The dialog's text, the button's label and the amount passed to the video all come from
    // kGarageVideoCoins, so the promise and the payment can't drift apart.
    const std::string videoCoins = std::to_string(kGarageVideoCoins);
    tl::Object& short_ = garageDialog(
        world, screen, "Not Enough Coins Dialog", "NOT ENOUGH COINS",
        "Collect more coins on the trunk line,\nor watch a video for " + videoCoins + " more.");
    // The video pays straight into the stored balance, which the garage reads again at the
    // next purchase; the label follows at once.
    auto& video = garageObject.add<RewardedVideoCompletionManager>();
    // Needs garage.totalCoinsText, which is set further up; before that line it would add an empty
    // reference.
    video.coinsText.push_back(garage.totalCoinsText);
    tl::Button& watch =
        button(world, short_, "WatchForCoinsButton", "Watch a video\n+" + videoCoins + " coins",
               {380, 120}, {-200, -160}, kBlue, 38);
    // One press has two listeners: this one puts the dialog away, the next asks for the video.
    watch.onClick().add(garage, &GarageManager::closeNotEnoughCoinsDialog);
    watch.onClick().add(video, &RewardedVideoCompletionManager::showRewardedVideoAd,
                        kGarageVideoCoins);
    button(world, short_, "NotEnoughCoinsCloseButton", "OK", {300, 120}, {200, -160}, kGreen)
        .onClick()
        .add(garage, &GarageManager::closeNotEnoughCoinsDialog);
    garage.notEnoughCoinsDialog = tl::Ref<tl::Object>(*short_.parent());
    // Over everything else: the back key asks whether to go to the main menu.
    addBackKeyDialogs(world, screen, ExitDialogKind::OtherScene);
}

// One vehicle of the line-up, parked out of sight until the garage shows it.
void addVehicle(tl::World& world, GarageBuild& build, const Vehicle& vehicle) {
    // Without a garage there is no line-up to join, so the step leaves before it builds a model
    // that nothing would show.
    GarageManager* garage = build.garage.get();
    if (!garage) return;
    tl::Object& model = buildVehicle(world, vehicle);
    model.add<AdsPackage::Turntable>();
    model.setActive(false);
    // Vehicles join carsArray and stats->cars in the same step, which gives a vehicle the same
    // index in both lists. Adding to one alone would pair names and ratings with the wrong
    // vehicle.
    garage->carsArray.push_back({tl::Ref<tl::Object>(model), vehicle.price});
    if (AdsPackage::CarStatsPanel* stats = build.stats.get()) {
        const VehicleRatings r = ratingsOf(vehicle);
        stats->cars.push_back({vehicle.name, {r.speed, r.power, r.handling}});
    }
}

}  // namespace

// The steps run after this function has returned, so the lambdas share ownership of the build
// state. They hold each vehicle by reference, which means vehicles() must hand out a list that
// outlives the steps. The order of that list is the order of the line-up.
void addGarageSteps(tl::SceneSteps& steps) {
    auto build = std::make_shared<GarageBuild>();
    steps.add([](tl::World& world) {
        buildShellServices(world);
        buildStage(world);
    });
    steps.add([build](tl::World& world) { buildScreen(world, *build); });
    for (const Vehicle& vehicle : vehicles())
        steps.add([build, &vehicle](tl::World& world) { addVehicle(world, *build, vehicle); });
}

}  // namespace scenes
