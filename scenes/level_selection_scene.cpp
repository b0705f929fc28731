/*
 * Builds the level-selection scene in four steps: the backdrop, the game-mode panel, the level
 * panel and the notice about locked free driving. The game-mode step creates the screen and the
 * SelectionScreensManager and leaves references in LevelSelectionBuild; the two later steps add to
 * that screen and do nothing if either reference is empty. The mode panel starts visible while the
 * level panel and the notice start hidden, so the player first meets the choice of mode. Button
 * presses go to the manager, except for the level buttons, which call a LevelManager with their
 * index.
 */
#include "scenes/level_selection_scene.h"

#include <memory>
#include <string>

#include "platform/core/scene_registry.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "shell/level_manager.h"
#include "shell/selection_screens_manager.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;

// The level buttons stand in a grid of this many columns.
constexpr int kLevelColumns = 5;
// With 280 between centres, buttons 220 wide leave gaps of 60. Five columns take 4 * 280 + 220 =
// 1340 of the scroll view's 1560, and two rows take 500 of its 640. A third row would need 780, so
// more than ten levels call for a new size or spacing.
constexpr float kLevelButtonSize = 220;
constexpr float kLevelSpacing = 280;

const Color kRoad{0.74f, 0.60f, 0.42f};
const Color kCaptionInk{1, 1, 1, 0.85f};

// What the later steps of the build add to.
struct LevelSelectionBuild {
    // Filled by buildGameModePanel, empty before it. The steps for the level panel and the notice
    // fetch both and test them.
    tl::Ref<tl::Object> screen;
    tl::Ref<AdsPackage::SelectionScreensManager> screens;
};

// A clearing in the forest with a dirt road winding off between the trees.
void buildBackdrop(tl::World& world) {
    // Arranged in depth from this camera: the road starts near it at z = -11 and the trees close
    // in on both sides further back.
    buildSkyCamera(world, {0, 6, -16}, {0, 1.5f, 10}, 45);
    tl::Object& stage = world.create("Stage");
    auto plain = std::make_shared<tl::Material>("stage", Color::white());
    tl::Object& ground = world.create("Meadow", &stage);
    ModelBuilder m;
    m.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    // The road runs straight out of the clearing and bends away between the trees.
    m.box({4.2f, 0.04f, 30}, {0, 0, 4}, kRoad);
    // The bends overlap the piece before them, so each lies 0.001 higher than the last. At equal
    // height the overlapping faces would flicker. The road's top is 0.02 above the grass for the
    // same reason.
    m.box({4.2f, 0.04f, 14}, {1.6f, 0.001f, 24}, kRoad, {0, 14, 0});
    m.box({4.2f, 0.04f, 14}, {5.5f, 0.002f, 36}, kRoad, {0, 24, 0});
    ground.add<tl::Renderer>(m.build("meadow and road"), plain);

    const Planting trees[] = {{{-9, 0, 2}, 1.4f},   {{-13, 0, 10}, 1.7f}, {{-6, 0, 16}, 1.3f},
                              {{8, 0, 4}, 1.5f},    {{12, 0, 13}, 1.8f},  {{7, 0, 22}, 1.4f},
                              {{-10, 0, 26}, 1.6f}, {{-18, 0, 4}, 1.5f},  {{17, 0, 6}, 1.4f}};
    plant(world, stage, "Tree", forestTreeMesh(), plain, trees);
    const Planting bushes[] = {{{-4.5f, 0, -2}, 1.1f},
                               {{5, 0, -1}, 1.0f},
                               {{-5, 0, 8}, 0.9f},
                               {{6.5f, 0, 12}, 1.2f},
                               {{3.5f, 0, 24}, 1.0f}};
    plant(world, stage, "Bush", forestBushMesh(), plain, bushes);
}

// Returns the element rather than the text, unlike plateText in the garage, since captions are not
// changed after they are built.
tl::Object& caption(tl::World& world, tl::Object& parent, const std::string& name,
                    const std::string& words, Vec2 size, Vec2 offset, int fontSize) {
    tl::Object& o = element(world, parent, name, size, offset);
    text(world, o, words, fontSize, tl::TextAlignment::MiddleCenter, kCaptionInk, false);
    return o;
}

// A picture drawn in flat pieces; it lets presses through to the card under it.
void piece(tl::World& world, tl::Object& parent, const std::string& name, Vec2 size, Vec2 at,
           const Color& color) {
    panel(element(world, parent, name, size, at), color).setRaycastTarget(false);
}

// A chequered flag on its pole: the levels' finish.
void finishFlag(tl::World& world, tl::Object& card) {
    tl::Object& flag = element(world, card, "Finish Flag", {240, 150}, {0, 150});
    piece(world, flag, "Flag Pole", {12, 150}, {-102, 0}, kInk);
    // The cells are as wide as their spacing, so they join without gaps. Columns are centred at
    // -68, -34, 0, 34 and 68, rows at 40, 6 and -28. Where row + column is odd the cell is dark;
    // the four corners have even sums and take kInk.
    constexpr float kCell = 34;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            piece(world, flag, "Flag Cell", {kCell, kCell},
                  {-68 + float(column) * kCell, 40 - float(row) * kCell},
                  (row + column) % 2 ? Color{0.12f, 0.12f, 0.12f, 1} : kInk);
}

// A stretch of open road with its dashed middle line.
void openRoad(tl::World& world, tl::Object& card) {
    // Four dashes, 44 long and 70 apart, are centred at -105, -35, 35 and 105. That leaves gaps of
    // 26 and keeps the outer ends at 127, inside the road's half width of 150.
    tl::Object& road = element(world, card, "Open Road", {300, 150}, {0, 150});
    piece(world, road, "Road", {300, 70}, {0, 0}, {0.25f, 0.27f, 0.30f, 1});
    for (int i = 0; i < 4; ++i)
        piece(world, road, "Road Dash", {44, 8}, {-105 + float(i) * 70, 0}, kInk);
}

// A big card of a game mode: a picture, a title and a line about it.
tl::Button& modeCard(tl::World& world, tl::Object& parent, const std::string& name,
                     const std::string& title, const std::string& about, float x,
                     const Color& color, void (*picture)(tl::World&, tl::Object&)) {
    // The button gets an empty label because the heading and the caption take its place. The
    // picture is passed in as a function that draws into the card, so both modes share one layout.
    // Cards are 640 wide and used at x = -350 and 350, which leaves 60 between them.
    tl::Button& card = button(world, parent, name, "", {640, 480}, {x, -40}, color);
    picture(world, card.object());
    tl::Object& heading = element(world, card.object(), name + " Title", {600, 120}, {0, 20});
    shadowedText(world, heading, title, 88);
    caption(world, card.object(), name + " About", about, {580, 140}, {0, -130}, 38);
    return card;
}

void buildGameModePanel(tl::World& world, LevelSelectionBuild& build) {
    tl::Object& canvasObject = world.create("Level Selection UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& screen = fill(world, canvasObject, "Screen");
    build.screen = tl::Ref<tl::Object>(screen);

    // The manager sits on an object of its own, outside the canvas, so hiding a panel can't switch
    // it off along with the panel.
    auto& screens = world.create("Selection Screens").add<AdsPackage::SelectionScreensManager>();
    build.screens = tl::Ref<AdsPackage::SelectionScreensManager>(screens);

    // Back and Garage hang on the screen, not on the mode panel, so they stay when the manager
    // switches panels.
    button(world, screen, "BackButton", "Back", {260, 100}, {170, -95}, kGrey, 48, {0, 1})
        .onClick()
        .add(screens, &AdsPackage::SelectionScreensManager::backToMainMenu);
    button(world, screen, "GarageButton", "Garage", {300, 100}, {-190, -95}, kOrange, 48, {1, 1})
        .onClick()
        .add(screens, &AdsPackage::SelectionScreensManager::backToGarage);

    tl::Object& modes = fill(world, screen, "Game Mode Panel");
    tl::Object& title = element(world, modes, "Game Mode Title", {1200, 150}, {0, -110}, {0.5f, 1});
    shadowedText(world, title, "CHOOSE A MODE", 88, kGold);
    modeCard(world, modes, "LevelModeButton", "LEVELS", "Ten forest courses\nagainst the clock",
             -350, kGreen, finishFlag)
        .onClick()
        .add(screens, &AdsPackage::SelectionScreensManager::showLevelSelectionPanel);
    modeCard(world, modes, "FreeModeButton", "FREE DRIVE",
             "Roam the forest roads.\nOpens after " +
                 std::to_string(screens.levelToUnlockForFreeMode) + " levels",
             350, kBlue, openRoad)
        .onClick()
        .add(screens, &AdsPackage::SelectionScreensManager::startFreeMode);
    screens.gameModePanel = tl::Ref<tl::Object>(modes);
}

// Ten numbered buttons in the scroll view; each one's second child is its lock overlay.
void buildLevelPanel(tl::World& world, LevelSelectionBuild& build) {
    // The screen and the manager come from the step before; without them there is nothing to
    // attach to, and the panel is left out.
    tl::Object* screen = build.screen.get();
    AdsPackage::SelectionScreensManager* screens = build.screens.get();
    if (!screen || !screens) return;
    tl::Object& panelObject = fill(world, *screen, "Level Selection Panel");
    tl::Object& title =
        element(world, panelObject, "Level Selection Title", {1200, 150}, {0, -110}, {0.5f, 1});
    shadowedText(world, title, "SELECT A LEVEL", 88, kGold);

    tl::Object& scroll = element(world, panelObject, "Level Scroll View", {1560, 640}, {0, -40});
    panel(scroll, {0.10f, 0.14f, 0.11f, 0.55f});
    tl::Object& content = fill(world, scroll, "Level Buttons");

    // Like the screens' manager, this one has its own object and is not switched off with the
    // hidden panel. It receives the parent of the buttons and finds them by position among its
    // children, so nothing but level buttons belongs under "Level Buttons".
    auto& levels = world.create("Levels").add<AdsPackage::LevelManager>();
    levels.levelSelectionType = AdsPackage::LevelManager::LevelSelectionType::ScrollViewButtons;
    levels.scrollView = tl::Ref<tl::Object>(scroll);
    levels.scrollViewButtonsParent = tl::Ref<tl::Object>(content);

    // Division rounded up: 10 levels give 14 / 5 = 2 rows, 11 would give 15 / 5 = 3.
    const int rows = (kLevelCount + kLevelColumns - 1) / kLevelColumns;
    for (int i = 0; i < kLevelCount; ++i) {
        const int column = i % kLevelColumns, row = i / kLevelColumns;
        // Centres the grid on the view, with the first row at the top. Level 1 (i = 0) lands at
        // (-560, 140); level 8 (i = 7) is column 2, row 1, at (0, -140).
        const Vec2 at{(float(column) - (kLevelColumns - 1) * 0.5f) * kLevelSpacing,
                      ((rows - 1) * 0.5f - float(row)) * kLevelSpacing};
        const std::string name = "Level" + std::to_string(i + 1) + "Button";
        tl::Button& level = button(world, content, name, std::to_string(i + 1),
                                   {kLevelButtonSize, kLevelButtonSize}, at, kOrange, 110);
        // The index passed on counts from 0, while names and labels count from 1: "Level1Button"
        // selects level 0.
        level.onClick().add(levels, &AdsPackage::LevelManager::selectLevel, i);
        // The label made by button() is the first child, so the lock has to be the next thing
        // added. A child put in between would take its place as the second.
        tl::Object& lock = fill(world, level.object(), name + " Lock");
        panel(lock, kDim).setRaycastTarget(false);
        text(world, lock, "LOCKED", 40, tl::TextAlignment::MiddleCenter, kInk);
    }

    button(world, panelObject, "GameModeButton", "Game modes", {380, 100}, {240, 95}, kGrey, 44,
           {0, 0})
        .onClick()
        .add(*screens, &AdsPackage::SelectionScreensManager::showGameModePanel);
    // Registered first, then hidden: the manager needs the reference to show the panel later.
    screens->levelSelectionPanel = tl::Ref<tl::Object>(panelObject);
    panelObject.setActive(false);
}

// Built after both panels so that it lies over them, and ahead of the back-key dialogs, which go
// on top of it.
void buildNotice(tl::World& world, LevelSelectionBuild& build) {
    tl::Object* screen = build.screen.get();
    AdsPackage::SelectionScreensManager* screens = build.screens.get();
    if (!screen || !screens) return;
    tl::Object& notice = fill(world, *screen, "Free Mode Notice");
    tl::Object& box = dialog(world, notice, {920, 500}, "FREE DRIVE IS LOCKED");
    caption(world, box, "Free Mode Notice Text",
            "Finish " + std::to_string(screens->levelToUnlockForFreeMode) +
                " levels to unlock free driving.",
            {820, 140}, {0, 10}, 44);
    button(world, box, "NoticeOkButton", "OK", {300, 100}, {0, -160}, kGreen)
        .onClick()
        .add(*screens, &AdsPackage::SelectionScreensManager::NoticeOkButton);
    // The whole notice is registered, dimmer included, so showing or hiding it takes the box
    // along.
    screens->noticeScreen = tl::Ref<tl::Object>(notice);
    notice.setActive(false);
    // Over everything else: the back key asks whether to go to the main menu.
    addBackKeyDialogs(world, *screen, ExitDialogKind::OtherScene);
}

}  // namespace

// The lambdas share ownership of the build state, which keeps it alive until the last step has
// run. The mode panel's step must stay ahead of the two after it, because it fills the references
// they read.
void addLevelSelectionSteps(tl::SceneSteps& steps) {
    auto build = std::make_shared<LevelSelectionBuild>();
    steps.add([](tl::World& world) {
        buildShellServices(world);
        buildBackdrop(world);
    });
    steps.add([build](tl::World& world) { buildGameModePanel(world, *build); });
    steps.add([build](tl::World& world) { buildLevelPanel(world, *build); });
    steps.add([build](tl::World& world) { buildNotice(world, *build); });
}

}  // namespace scenes
