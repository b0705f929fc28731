/*
 * Queues the steps that build the gameplay scene, which share one GamePlayBuild. The first step
 * sets up the shell services, course kit, game controller, yard, HUD and dialogs, and leaves in
 * GamePlayBuild the references that later steps read. Those steps add the courses, the free yard,
 * one vehicle each, and finally the back-key dialogs and log overlay. Buttons call either the
 * controller or the button handler, so both exist before any screen is built. Most dialogs are
 * built hidden and handed over by reference to the component that uses them.
 */
#include "scenes/game_play_scene.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "levelmode/chase_camera.h"
#include "levelmode/chase_current_vehicle.h"
#include "levelmode/game_controller.h"
#include "levelmode/object_switch.h"
#include "levelmode/speed_readout.h"
#include "levelmode/timer.h"
#include "levelmode/vehicle_controller.h"
#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/course_pieces.h"
#include "scenes/developer_camera.h"
#include "scenes/drive_controls.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/level_selection_scene.h"
#include "scenes/levels.h"
#include "scenes/log_overlay.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles.h"
#include "shell/game_play_button_handler.h"
#include "shell/typer.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;
using AdsPackage::GamePlayButtonHandler;
using AdsPackage::Utilities::ObjectSwitch;

// The drivable yard runs from -kBound to kBound on x and z, inside a line of trees.
constexpr float kBound = 68;

// The alpha of 0.6 keeps the course partly visible behind the HUD plates.
const Color kHudBack{0.10f, 0.14f, 0.11f, 0.6f};
const Color kShedWall{0.66f, 0.50f, 0.35f};
const Color kShedRoof{0.42f, 0.30f, 0.24f};

// The objective label is created with this text, and the controller gets a reference to that label
// in buildObjectiveScreen.
const char* const kFreeDriveText =
    "Free drive: no clock and no goals.\nTry the ramps, the log piles and the sprinklers!";

// What the later steps of the build add to.
struct GamePlayBuild {
    // Starts with what makeCourseKit returns, then buildScreens and its helpers add the
    // controller, parking fill, hint layer and failure notices. The level steps receive this kit,
    // so it has to be complete before the first of them runs.
    CourseKit kit;
    // Root of the scene's UI, kept so that the last step can add the back-key dialogs to it.
    tl::Ref<tl::Object> screen;
    // Made once with the HUD and wired to each vehicle in addVehicle, so all the vehicles share
    // one set of pads and pedals.
    DriveControls controls;
};

// A lumber yard shed with a lean-to roof, outside the trees.
void shed(ModelBuilder& m, const Vec3& at, float yaw) {
    // Boxes are placed by their centre, so a wall block 6 high at y 3 stands on the ground. The 15
    // by 9.5 roof overhangs the 14 by 8 walls by 0.5 at each end and 0.75 at front and back,
    // before its 8 degree tilt.
    m.box({14, 6, 8}, at + Vec3(0, 3, 0), kShedWall, {0, yaw, 0});
    m.box({15, 0.4f, 9.5f}, at + Vec3(0, 6.4f, 0), kShedRoof, {8, yaw, 0});
}

// The ground, the trees round the yard (solid, so nothing drives off the world), the forest
// and the yard's sheds beyond them, and the camera that chases the vehicle.
void buildYard(tl::World& world, const CourseKit& kit) {
    // The opening view stands 6 units inside the tree line at z -68 and looks at a point 14 ahead
    // and 5 lower, about 20 degrees downwards.
    tl::Camera& camera = buildSkyCamera(world, {0, 6, -62}, {0, 1, -48}, 55);
    camera.object().add<ChaseCamera>();
    camera.object().add<ChaseCurrentVehicle>();
    addDeveloperCamera(camera.object());

    tl::Object& yard = world.create("Yard");
    tl::Object& ground = world.create("Ground", &yard);
    ModelBuilder grass;
    // The slab is 0.2 thick with its centre at -0.1, which puts its top at y 0. The dark patch
    // tops out at 0.015, just high enough that the two surfaces don't fight for the same depth.
    grass.box({420, 0.2f, 420}, {0, -0.1f, 0}, kGrass);
    // Darker grass inside the trees, where the trucks run.
    grass.box({2 * kBound, 0.02f, 2 * kBound}, {0, 0.005f, 0}, kDarkGrass);
    ground.add<tl::Renderer>(grass.build("ground"), kit.plain).setCastsShadow(false);
    // The collider is 2 deep against the slab's 0.2, and its centre at -1 keeps its top at y 0
    // too. Move one without the other and vehicles would float above the grass or sink into it.
    ground.add<tl::BoxCollider>(Vec3(420, 2, 420), Vec3(0, -1, 0));

    tl::Object& bounds = world.create("Tree Lines", &yard);
    const Vec3 corners[] = {
        {-kBound, 0, -kBound}, {kBound, 0, -kBound}, {kBound, 0, kBound}, {-kBound, 0, kBound}};
    // The modulo closes the square: the fourth side runs from corner 3 back to corner 0. Without
    // it the last pass would read past the end of the array.
    for (int i = 0; i < 4; ++i) treeLine(world, kit, bounds, corners[i], corners[(i + 1) % 4], 28);

    // The forest beyond: rings of trees, thinning out towards the hills.
    std::vector<Planting> forest;
    for (int ring = 0; ring < 4; ++ring) {
        // A yard corner lies kBound times the square root of 2, about 96.2, from the centre. The
        // extra 6 starts the first ring at 102.2, so even a tree pulled in by 2 stays outside the
        // corners. The other rings follow at about 113.2, 124.2 and 135.2.
        const float radius = kBound * std::numbers::sqrt2_v<float> + 6 + float(ring) * 11;
        const int count = 34 + ring * 6;
        for (int i = 0; i < count; ++i) {
            // Spreads the trees evenly round the circle and turns each ring by a further 0.37 of a
            // tree's spacing, so that trees don't line up in spokes. In ring 1, with 40 trees, the
            // first one stands at 0.37 / 40 of a turn, about 3.3 degrees.
            const float a =
                (float(i) + 0.37f * float(ring)) / float(count) * 2 * std::numbers::pi_v<float>;
            // A repeatable stand-off from -2 to 2 instead of a random one, so the forest is the
            // same on every build. In ring 0, trees 0, 1 and 2 get -2, 0 and 2.
            const float wobble = float((i * 7 + ring * 3) % 5) - 2;
            forest.push_back({{std::cos(a) * (radius + wobble), 0, std::sin(a) * (radius + wobble)},
                              1.5f + 0.2f * float((i + ring) % 4)});
        }
    }
    // Being static, the mesh is made on the first call and kept for the rest of the run, so
    // building the scene again reuses it.
    static const std::shared_ptr<tl::Mesh> tree = forestTreeMesh();
    plant(world, yard, "Forest Tree", tree, kit.plain, forest);
    std::vector<Planting> bushes;
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) / 24 * 2 * std::numbers::pi_v<float>;
        bushes.push_back({{std::cos(a) * (kBound + 4), 0, std::sin(a) * (kBound + 4)}, 1.2f});
    }
    plant(world, yard, "Bush", forestBushMesh(), kit.plain, bushes);

    tl::Object& sheds = world.create("Sheds", &yard);
    // The four sheds go into one mesh with one renderer. They get no collider here, as the tree
    // lines already stop vehicles short of them.
    ModelBuilder m;
    shed(m, {-40, 0, kBound + 12}, 0);
    shed(m, {-18, 0, kBound + 13}, 0);
    shed(m, {kBound + 12, 0, 30}, 90);
    shed(m, {kBound + 12, 0, -20}, 90);
    sheds.add<tl::Renderer>(m.build("sheds"), kit.wood);
}

// A dark rounded plate with a label on the named object itself, for scripts and the bot.
tl::Text& hudLabel(tl::World& world, tl::Object& plate, const std::string& name,
                   const std::string& caption, Vec2 size, Vec2 offset, int fontSize) {
    tl::Object& o = element(world, plate, name, size, offset);
    tl::Text& t = o.add<tl::Text>(caption, fontSize);
    t.setAlignment(tl::TextAlignment::MiddleCenter);
    t.setBold(true);
    t.setRaycastTarget(false);
    return t;
}

// An element with the translucent HUD backing, which is not a raycast target. The caller puts its
// labels and icons on the returned plate, so switching the plate off hides them as well.
tl::Object& hudPlate(tl::World& world, tl::Object& parent, const std::string& name, Vec2 size,
                     Vec2 offset, Vec2 anchor) {
    tl::Object& plate = element(world, parent, name, size, offset, anchor);
    panel(plate, kHudBack).setRaycastTarget(false);
    return plate;
}

// The parking meter: the fill itself is the named image (the bay shows and hides it), with a
// thin frame and a caption over it.
tl::Image& parkingMeter(tl::World& world, tl::Object& hud) {
    // The frame and caption are children of the fill's object, so showing or hiding this one
    // object takes the whole meter along.
    tl::Object& meter = element(world, hud, "ParkingFill", {620, 56}, {0, 330}, {0.5f, 0});
    tl::Image& fillImage = meter.add<tl::Image>("", kGreen);
    fillImage.setPicture(std::make_shared<tl::Picture>(4, 4, tl::Picture::toRgba(Color::white())));
    fillImage.setType(tl::Image::Type::Filled);
    fillImage.setFillMethod(tl::Image::FillMethod::Horizontal);
    fillImage.setFillAmount(0);
    fillImage.setRaycastTarget(false);
    const Color frame{1, 1, 1, 0.9f};
    // The fill is 620 by 56, so its edges lie at 310 and 28 from the centre. Bars 6 thick centred
    // at 30 and 313 cover 27 to 33 and 310 to 316, which frames the fill without hiding more than
    // a sliver of it.
    for (float y : {-30.0f, 30.0f})
        panel(element(world, meter, "Meter Edge", {630, 6}, {0, y}), frame).setRaycastTarget(false);
    for (float x : {-313.0f, 313.0f})
        panel(element(world, meter, "Meter Edge", {6, 66}, {x, 0}), frame).setRaycastTarget(false);
    tl::Object& caption = element(world, meter, "Parking Caption", {620, 56}, {0, 60});
    shadowedText(world, caption, "PARKING...", 44, kInk);
    meter.setActive(false);
    return fillImage;
}

void buildHud(tl::World& world, tl::Object& root, GamePlayBuild& build, GameController& controller,
              GamePlayButtonHandler& buttons) {
    tl::Object& hud = fill(world, root, "HUD");

    tl::Button& pause =
        button(world, hud, "PauseButton", "II", {130, 130}, {110, -85}, kGrey, 60, {0, 1});
    pause.onClick().add(buttons, &GamePlayButtonHandler::PauseBtnClicked);
    tl::Button& reset =
        button(world, hud, "ResetCarButton", "Reset", {210, 110}, {300, -85}, kBlue, 44, {0, 1});
    // Reset goes straight to the controller, while pause goes through the button handler that also
    // serves the pause screen.
    reset.onClick().add(controller, &GameController::resetCar);

    // The clock, top centre, with the hurry marker under it in the last ten seconds.
    auto& timer = world.create("Level Timer").add<Timer>();
    // The Timer sits on its own object outside the HUD, so free mode can disable this panel
    // without disabling the object that carries the Timer.
    tl::Object& clock = hudPlate(world, hud, "Timer Panel", {340, 130}, {0, -85}, {0.5f, 1});
    timer.TimerText =
        tl::Ref<tl::Text>(hudLabel(world, clock, "TimerText", "", {340, 130}, {}, 88));
    tl::Object& hurry = element(world, hud, "HurryText", {300, 70}, {0, -195}, {0.5f, 1});
    panel(hurry, kRed).setRaycastTarget(false);
    text(world, hurry, "HURRY!", 48, tl::TextAlignment::MiddleCenter, kInk);
    timer.HurryText = tl::Ref<tl::Object>(hurry);
    hurry.setActive(false);

    // Gates passed, top right.
    tl::Object& gates = hudPlate(world, hud, "Checkpoint Panel", {340, 130}, {-200, -85}, {1, 1});
    tl::Object& icon = element(world, gates, "Gate Icon", {70, 70}, {-115, 0});
    for (float x : {-26.0f, 26.0f})
        panel(element(world, icon, "Gate Icon Post", {12, 70}, {x, 0}), barkColours()[0])
            .setRaycastTarget(false);
    panel(element(world, icon, "Gate Icon Banner", {66, 18}, {0, 24}), kOrange)
        .setRaycastTarget(false);
    tl::Text& counter =
        hudLabel(world, gates, "CheckpointCounter", "0 / 0", {230, 130}, {45, 0}, 72);
    // No reference to the counter is stored here; the tag is what marks it for code that needs to
    // find it.
    counter.object().setTag(kCheckpointCounterTag);

    // Speed, bottom centre between the pads and the pedals.
    tl::Object& speedPlate = hudPlate(world, hud, "Speed Panel", {300, 100}, {0, 90}, {0.5f, 0});
    hudLabel(world, speedPlate, "SpeedText", "0 km/h", {300, 100}, {}, 56)
        .object()
        .add<SpeedReadout>();

    // These assignments fill in the kit and controls for later steps. Courses built before them
    // would get a kit without the meter or the hint layer, and vehicles would be wired to empty
    // controls.
    build.kit.parkingFill = tl::Ref<tl::Image>(parkingMeter(world, hud));
    build.kit.hints = tl::Ref<tl::Object>(fill(world, hud, "Hints"));
    build.controls = buildDriveControls(world, hud);

    // Free driving has no clock and no gates.
    controller.freeMode.objectsToDisable = {tl::Ref<tl::Object>(clock), tl::Ref<tl::Object>(gates)};
}

// Builds the goal dialog hidden and gives the controller both the screen and its label, so the
// controller can change the words as well as show the dialog. The GO! button reports back to the
// same controller. The Typer sits on the label's own object.
void buildObjectiveScreen(tl::World& world, tl::Object& root, GameController& controller) {
    tl::Object& screen = fill(world, root, "Objective Screen");
    tl::Object& box = dialog(world, screen, {1120, 640}, "YOUR GOAL");
    tl::Object& words = element(world, box, "ObjectiveText", {1000, 260}, {0, 20});
    tl::Text& label = words.add<tl::Text>(kFreeDriveText, 52);
    label.setAlignment(tl::TextAlignment::MiddleCenter);
    label.setRaycastTarget(false);
    auto& typer = words.add<AdsPackage::Typer>();
    typer.useRealTime = true;
    typer.characterTimeGap = 0.025f;
    button(world, box, "ObjectiveOkButton", "GO!", {380, 130}, {0, -220}, kGreen, 64)
        .onClick()
        .add(controller, &GameController::objectiveOkClickListener);
    controller.showObjectiveScreen = true;
    controller.objectiveText = tl::Ref<tl::Text>(label);
    controller.objectiveScreen = tl::Ref<tl::Object>(screen);
    screen.setActive(false);
}

// The level's end: a ribbon over the course until the result scene opens.
tl::Object& endDialog(tl::World& world, tl::Object& root, const std::string& name,
                      const Color& color) {
    // The full-screen dimmer is the object to show and hide, but the function returns the ribbon,
    // since that is where callers put their titles. They reach the dimmer again through parent(),
    // which is set because the ribbon is created as its child. Unlike the ribbon, the dimmer stays
    // a raycast target.
    tl::Object& dimmer = fill(world, root, name);
    panel(dimmer, {0.02f, 0.04f, 0.03f, 0.35f});
    tl::Object& band = element(world, dimmer, name + " Ribbon", {1100, 200}, {0, 80});
    panel(band, color).setRaycastTarget(false);
    dimmer.setActive(false);
    return band;
}

// Needs the controller's coinsReward to be set already: the reward label is composed once here,
// and a later change to the value would not alter it.
void buildEndDialogs(tl::World& world, tl::Object& root, GamePlayBuild& build,
                     GameController& controller) {
    tl::Object& won = endDialog(world, root, "Level Complete Dialog", kGreen);
    shadowedText(world, element(world, won, "Won Title", {1000, 130}, {0, 20}), "LEVEL COMPLETE!",
                 100, kInk);
    tl::Object& reward = element(world, won, "Won Reward", {1000, 60}, {0, -65});
    text(world, reward, "+" + std::to_string(controller.coinsReward) + " coins", 48,
         tl::TextAlignment::MiddleCenter, kGold);
    controller.gameCompleteDialog = tl::Ref<tl::Object>(*won.parent());

    tl::Object& lost = endDialog(world, root, "Level Failed Dialog", kRed);
    tl::Object& timeUp = element(world, lost, "Time Up Title", {1000, 200}, {});
    shadowedText(world, timeUp, "TIME'S UP!", 110, kInk);
    tl::Object& crashed = element(world, lost, "Crashed Title", {1000, 200}, {});
    shadowedText(world, crashed, "CRASHED!", 110, kInk);
    // Both failure titles fill the same place on the ribbon, so just one may be active. Time up is
    // the default, and a crash has to switch both objects.
    crashed.setActive(false);
    controller.gameFailedDialog = tl::Ref<tl::Object>(*lost.parent());

    // An obstacle swaps the failure's title before it fails the level.
    tl::Object& notices = world.create("Crash Notice");
    auto& showCrash = notices.add<ObjectSwitch>();
    showCrash.targets = {tl::Ref<tl::Object>(crashed)};
    auto& hideTimeUp = world.create("Time Up Notice", &notices).add<ObjectSwitch>();
    hideTimeUp.targets = {tl::Ref<tl::Object>(timeUp)};
    build.kit.crashNotice = tl::Ref<ObjectSwitch>(showCrash);
    build.kit.timeUpNotice = tl::Ref<ObjectSwitch>(hideTimeUp);
}

// The pause button in the HUD and the three buttons here call the same handler, which gets this
// screen through pauseScreen. It is built hidden, so play starts unpaused.
void buildPauseScreen(tl::World& world, tl::Object& root, GamePlayButtonHandler& buttons) {
    tl::Object& screen = fill(world, root, "Pause Screen");
    tl::Object& box = dialog(world, screen, {820, 640}, "PAUSED");
    button(world, box, "ResumeButton", "Resume", {520, 120}, {0, 90}, kGreen, 56)
        .onClick()
        .add(buttons, &GamePlayButtonHandler::ResumeBtnClicked);
    button(world, box, "RestartButton", "Restart", {520, 110}, {0, -45}, kOrange, 50)
        .onClick()
        .add(buttons, &GamePlayButtonHandler::RestartBtnClicked);
    button(world, box, "HomeButton", "Home", {520, 110}, {0, -175}, kGrey, 50)
        .onClick()
        .add(buttons, &GamePlayButtonHandler::BackToHomeBtnClicked);
    buttons.pauseScreen = tl::Ref<tl::Object>(screen);
    screen.setActive(false);
}

void buildScreens(tl::World& world, GamePlayBuild& build) {
    // Has to come first, because it replaces the whole kit: run later, it would wipe the
    // controller, meter, hints and notices stored below. The yard also takes its materials from
    // the kit.
    build.kit = makeCourseKit(world);
    auto& controller = world.create("Game Controller").add<GameController>();
    build.kit.controller = tl::Ref<GameController>(controller);
    buildYard(world, build.kit);

    tl::Object& canvasObject = world.create("Game Play UI");
    canvasObject.add<tl::Canvas>(10);
    // Sizes and offsets in the screens below are in units of a 1920 by 1080 reference screen.
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");
    build.screen = tl::Ref<tl::Object>(root);
    auto& buttons = world.create("Game Play Buttons").add<GamePlayButtonHandler>();

    buildHud(world, root, build, controller, buttons);
    buildEndDialogs(world, root, build, controller);
    buildPauseScreen(world, root, buttons);
    buildObjectiveScreen(world, root, controller);
}

// A garage vehicle ready to drive, parked out of the way until the controller picks it.
void addVehicle(tl::World& world, const GamePlayBuild& build, const Vehicle& vehicle) {
    // Without a controller nothing could pick the vehicle, so none is built.
    GameController* controller = build.kit.controller.get();
    if (!controller) return;
    tl::Object& chassis = buildDrivableVehicle(world, vehicle);
    chassis.setTag(kPlayerTag);
    if (auto* driver = chassis.get<VehicleController>()) wireDriveControls(*driver, build.controls);
    chassis.setActive(false);
    // Vehicles are appended one per step in the order of vehicles(), so a position in that list is
    // also the position in this array.
    controller->vehicleArray.emplace_back(chassis);
}

}  // namespace

void addGamePlaySteps(tl::SceneSteps& steps) {
    // The steps run after this function has returned, so each one holds a share of the build state
    // and keeps it alive.
    auto build = std::make_shared<GamePlayBuild>();
    steps.add([build](tl::World& world) {
        buildShellServices(world);
        buildScreens(world, *build);
    });
    // The index is captured by value because the loop variable is gone by the time the step runs.
    // Each course is its own step, which splits the work into small pieces.
    for (int i = 0; i < kLevelCount; ++i)
        steps.add([build, i](tl::World& world) { buildLevel(world, build->kit, i); });
    steps.add([build](tl::World& world) { buildFreeYard(world, build->kit); });
    // The vehicle is captured by reference, so the list that vehicles() returns must outlive the
    // steps.
    for (const Vehicle& vehicle : vehicles())
        steps.add([build, &vehicle](tl::World& world) { addVehicle(world, *build, vehicle); });
    // Over everything else: the back key asks whether to leave the level for the main menu.
    steps.add([build](tl::World& world) {
        // If the UI root no longer exists the dialogs are skipped, but the log overlay is still
        // added.
        if (tl::Object* screen = build->screen.get())
            addBackKeyDialogs(world, *screen, ExitDialogKind::GamePlay);
        addLogOverlay(world);
    });
}

}  // namespace scenes
