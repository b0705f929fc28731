/*
 * Builds the loading screen: the menu backdrop, a title, a tip and a central card, plus the
 * loading manager that drives the card. The card holds two alternative displays, a plain caption
 * and a progress bar with a percentage. The builder only lays these out, hands them to the manager
 * and switches both off; which of the two appears afterwards is up to the manager.
 */
#include "scenes/loading_scene.h"

#include "frontend/ui_spin.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/forest_scenery.h"
#include "scenes/menu_backdrop.h"
#include "scenes/ui_builder.h"
#include "shell/loading_manager.h"

namespace scenes {

namespace {

using tl::Vec2;
using namespace scenes::ui;

// A gold leaf turning one way with a green heart turning the other: the app is busy.
void buildBusyIcon(tl::World& world, tl::Object& parent) {
    tl::Object& icon = element(world, parent, "Loading Icon", {84, 84}, {0, 75});
    panel(icon, kGold).setRaycastTarget(false);
    icon.add<UiSpin>().degreesPerSecond = -150;
    // As a child of the leaf the heart is carried along by its turn, so its own rate must exceed
    // 150 to be seen going the other way: 260 - 150 leaves 110 degrees a second.
    tl::Object& heart = element(world, icon, "Loading Icon Heart", {44, 44});
    panel(heart, kLightLeaves).setRaycastTarget(false);
    heart.add<UiSpin>().degreesPerSecond = 260;
}

}  // namespace

void buildLoadingScene(tl::World& world) {
    buildMenuBackdrop(world);

    tl::Object& canvasObject = world.create("Loading UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");

    tl::Object& title = element(world, root, "Title", {1300, 220}, {0, -220}, {0.5f, 1});
    shadowedText(world, title, "TRUNK LINE", 150, kGold);

    tl::Object& card = element(world, root, "Loading Card", {760, 300}, {0, -90});
    panel(card, {kPanel.r, kPanel.g, kPanel.b, 0.72f}).setRaycastTarget(false);
    buildBusyIcon(world, card);

    tl::Object& caption = element(world, card, "LoadingText", {700, 90}, {0, -50});
    text(world, caption, "Loading...", 60);

    tl::Object& tip = element(world, root, "Loading Tip", {1500, 60}, {0, 110}, {0.5f, 0});
    shadowedText(world, tip, "Tip: a tap turns the whole trunk a quarter turn.", 40);

    // The bar and the percentage, for the scenes that load in the background.
    tl::Object& screen = element(world, card, "LoadingScreen", {700, 160}, {0, -60});
    tl::Object& barObject = element(world, screen, "LoadingSlider", {600, 48}, {0, 25});
    tl::Slider& bar = barObject.add<tl::Slider>(0.0f, 1.0f, 0.0f);
    bar.setInteractable(false);  // it shows progress; nobody drags it
    // A slider that takes no input shows its disabled colour, so the gold has to be set there.
    bar.setDisabledColor(kGold);
    tl::Object& percentage = element(world, screen, "LoadingPercentage", {300, 70}, {0, -40});

    // The manager has an object of its own, outside the canvas, so hiding the caption and the bar
    // does not switch off the component that has to show them.
    tl::Object& managerObject = world.create("Loading Manager");
    auto& manager = managerObject.add<AdsPackage::LoadingManager>();
    manager.loadingScreen = tl::Ref<tl::Object>(screen);
    manager.slider = tl::Ref<tl::Slider>(bar);
    manager.loadingPercentage = tl::Ref<tl::Text>(text(world, percentage, "0%", 48));
    manager.showLoadingText = true;
    manager.loadingText = tl::Ref<tl::Object>(caption);

    // Hidden until the manager knows which way it goes.
    caption.setActive(false);
    // The bar's centre lies at -60 + 25 = -35 in the card, within the caption's -95 to -5, so
    // showing both at once would draw one over the other.
    screen.setActive(false);
}

}  // namespace scenes
