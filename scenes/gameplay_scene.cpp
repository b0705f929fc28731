/*
 * Builds a placeholder gameplay scene that announces the level mode as coming soon and shows a
 * parked vehicle on a forest road. One step makes the shell services and backdrop, the next makes
 * the UI with its ComingSoonScreen, and then each vehicle gets a step of its own. The vehicle
 * steps reach the screen through a shared reference, so they must run after the UI step.
 */
#include "scenes/gameplay_scene.h"

#include <memory>
#include <string>

#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/level_selection_scene.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "scenes/vehicles.h"
#include "shell/coming_soon_screen.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;
using AdsPackage::ComingSoonScreen;

const Color kRoad{0.74f, 0.60f, 0.42f};
const Color kSignBoard{0.93f, 0.80f, 0.36f};
// Every vehicle is parked on this one spot, which works because they are all built inactive and
// one is shown at a time. At x 1.3 it is on the right half of the road, which spans -2.5 to 2.5.
const Vec3 kParkedAt{1.3f, 0, 1.2f};
const Vec3 kParkedFacing{0, 150, 0};

// A forest road with a road-works sign and cones where the course will start.
void buildBackdrop(tl::World& world) {
    buildSkyCamera(world, {3.5f, 2.8f, -8.5f}, {0, 1.0f, 1.0f}, 45);
    tl::Object& stage = world.create("Stage");
    auto plain = std::make_shared<tl::Material>("stage", Color::white());
    tl::Object& ground = world.create("Meadow", &stage);
    ModelBuilder m;
    // The meadow reaches from z -10 to 290, so it begins just behind the camera at z -8.5. The
    // road's top lies at 0.02, a little above the grass, so it isn't lost in the same plane.
    m.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    m.box({5, 0.04f, 60}, {0, 0, 20}, kRoad);
    // The sign: two posts, a board with stripes, and cones across the road.
    for (float x : {-2.9f, -1.3f}) m.box({0.12f, 2.2f, 0.12f}, {x, 1.1f, 4}, barkColours()[0]);
    m.box({2.2f, 0.9f, 0.1f}, {-2.1f, 1.9f, 4}, kSignBoard);
    // The stripes sit on the camera's side of the board: its front face is at z 3.95, and they
    // fill 3.93 to 3.95.
    for (float x : {-2.75f, -2.1f, -1.45f})
        m.box({0.16f, 0.8f, 0.02f}, {x, 1.9f, 3.94f}, {0.2f, 0.2f, 0.2f}, {0, 0, 35});
    for (float x : {-1.8f, -0.6f, 0.6f, 1.8f}) {
        m.cylinder(0.22f, 0.06f, {x, 0.03f, 6}, {0.96f, 0.48f, 0.14f});
        m.cylinder(0.12f, 0.5f, {x, 0.3f, 6}, {0.96f, 0.48f, 0.14f});
        // The white band's radius is 0.005 larger than the cone's, otherwise the orange would
        // cover it.
        m.cylinder(0.125f, 0.1f, {x, 0.35f, 6}, {0.97f, 0.96f, 0.92f});
    }
    ground.add<tl::Renderer>(m.build("road works"), plain);

    // Trees stay at least 6 from the road's centre line and the bushes below at least 4, clear of
    // its half width of 2.5.
    const Planting trees[] = {{{-7, 0, 3}, 1.5f},    {{-9, 0, 11}, 1.7f}, {{7, 0, 5}, 1.6f},
                              {{9.5f, 0, 13}, 1.8f}, {{-6, 0, 20}, 1.4f}, {{6, 0, 22}, 1.5f},
                              {{-14, 0, 6}, 1.6f},   {{15, 0, 9}, 1.7f}};
    plant(world, stage, "Tree", forestTreeMesh(), plain, trees);
    const Planting bushes[] = {
        {{-4, 0, -1}, 1.0f}, {{4.5f, 0, 1}, 1.1f}, {{-4.5f, 0, 8}, 0.9f}, {{4, 0, 10}, 1.0f}};
    plant(world, stage, "Bush", forestBushMesh(), plain, bushes);
}

// A vehicle parked on the road; only the chosen one is shown.
void addVehicle(tl::World& world, const tl::Ref<ComingSoonScreen>& screenRef,
                const Vehicle& vehicle) {
    // Empty if the UI step hasn't run or its screen is gone; then no vehicle is built.
    ComingSoonScreen* screen = screenRef.get();
    if (!screen) return;
    tl::Object& model = buildVehicle(world, vehicle);
    // The result is used unchecked, so buildVehicle must put a Body on the object it returns.
    tl::Body* body = model.get<tl::Body>();
    body->kinematic = true;  // parked: nothing drives it yet
    body->useGravity = false;
    model.setPosition(kParkedAt);
    model.setEulerAngles(kParkedFacing);
    model.setActive(false);
    // The two lists run in parallel and have to grow together: the third vehicle's model and name
    // are both at index 2.
    screen->vehicleArray.emplace_back(model);
    screen->vehicleNames.push_back(vehicle.name);
}

// Returns a component that lives in the world; the caller keeps a Ref to it, not ownership. The
// component is created before the button and labels because they are connected to it as they are
// made.
ComingSoonScreen& buildScreen(tl::World& world) {
    tl::Object& canvasObject = world.create("Game Play UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");
    auto& comingSoon = world.create("Coming Soon").add<ComingSoonScreen>();
    comingSoon.levelCount = kLevelCount;

    button(world, root, "HomeButton", "Home", {260, 100}, {170, -95}, kGrey, 48, {0, 1})
        .onClick()
        .add(comingSoon, &ComingSoonScreen::backToMainMenu);
    tl::Object& title = element(world, root, "Title", {1400, 150}, {0, -110}, {0.5f, 1});
    shadowedText(world, title, "LEVEL MODE IS COMING SOON", 84, kGold);

    tl::Object& plate = element(world, root, "Choice Plate", {760, 330}, {-420, 210}, {1, 0});
    panel(plate, {0.10f, 0.14f, 0.11f, 0.6f}).setRaycastTarget(false);
    tl::Object& mode = element(world, plate, "Chosen Mode", {700, 110}, {0, 95});
    comingSoon.modeText =
        tl::Ref<tl::Text>(text(world, mode, "", 80, tl::TextAlignment::MiddleCenter, kGold));
    tl::Object& vehicle = element(world, plate, "Chosen Vehicle", {700, 80}, {0, 5});
    comingSoon.vehicleText = tl::Ref<tl::Text>(text(world, vehicle, "", 60));
    tl::Object& note = element(world, plate, "Coming Soon Note", {700, 110}, {0, -100});
    text(world, note, "The courses are still being built.\nCome back after the next update!", 34,
         tl::TextAlignment::MiddleCenter, {1, 1, 1, 0.85f}, false);
    // The back key asks whether to leave for the main menu, as it will in a level.
    addBackKeyDialogs(world, root, ExitDialogKind::GamePlay);
    return comingSoon;
}

}  // namespace

void addGamePlaySteps(tl::SceneSteps& steps) {
    // Starts as an empty reference, is filled by the second step and read by the vehicle steps
    // when they run. It is on the heap because the steps outlive this function.
    auto screen = std::make_shared<tl::Ref<ComingSoonScreen>>();
    steps.add([](tl::World& world) {
        buildShellServices(world);
        buildBackdrop(world);
    });
    steps.add(
        [screen](tl::World& world) { *screen = tl::Ref<ComingSoonScreen>(buildScreen(world)); });
    // Captures a reference to the list's element, so the list behind vehicles() must still exist
    // when the step runs.
    for (const Vehicle& vehicle : vehicles())
        steps.add([screen, &vehicle](tl::World& world) { addVehicle(world, *screen, vehicle); });
}

}  // namespace scenes
