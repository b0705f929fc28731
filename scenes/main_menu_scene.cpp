/*
 * Builds the main menu: a backdrop with a log and the chosen animal, and over it a canvas of
 * buttons, switches, coin balance and welcome gift. Services are created first, because the animal
 * and the balance depend on them. The small builders then hang their controls under one
 * full-screen root and connect each tap to a handler: the menu handler for navigation, links and
 * motion, the video handler for coins. Captions and balance are not written here; the components
 * attached to them receive references and fill them in.
 */
#include "scenes/main_menu_scene.h"

#include <memory>
#include <string>

#include "ads/rewarded_video_handler.h"
#include "frontend/background_music.h"
#include "frontend/character_showcase.h"
#include "frontend/sound_toggle_handler.h"
#include "frontend/switch_caption.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/developer_camera.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/log_overlay.h"
#include "scenes/main_scene.h"
#include "scenes/menu_backdrop.h"
#include "scenes/model_builder.h"
#include "scenes/music_track.h"
#include "scenes/palette.h"
#include "scenes/runner_services.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "shell/coin_counter.h"
#include "shell/coin_manager.h"
#include "shell/game_back_handler.h"
#include "shell/main_menu_button_handler.h"
#include "shell/on_click_canvas_button.h"
#include "shell/sound_manager.h"
#include "shell/typer.h"
#include "shell/ui_animation_handler.h"
#include "shell/welcome_bonus.h"

namespace scenes {

namespace {

using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;
using AdsPackage::Utilities::AnimationStyle;
using AdsPackage::Utilities::OnClickCanvasButton;
using AdsPackage::Utilities::UiAnimationHandler;

// The app's links, as they are published.
constexpr const char* kDeveloperListing =
    "https://play.google.com/store/apps/developer?id=Trunk+Line+Games";
constexpr const char* kPrivacyPolicy = "https://trunkline.game/privacy";

// A log lying in the grass left of the buttons, the chosen animal standing on it.
void buildLog(tl::World& world) {
    // The cylinder is turned 90 degrees about z to lie along x. Its radius of 0.5 equals the
    // object's height, so the log just touches the ground at y = 0; change the two together.
    tl::Object& log = world.create("Menu Log");
    log.setPosition({-4.0f, 0.5f, -2});
    ModelBuilder wood;
    wood.cylinder(0.5f, 4.8f, {0, 0, 0}, barkColours()[0], {0, 0, 90});
    const tl::Color cut{0.86f, 0.70f, 0.48f};
    // The bark ends at 4.8 / 2 = 2.4. A disc 0.02 thick centred at 2.41 spans 2.40 to 2.42, so the
    // cut face lies just outside the bark's end and does not flicker against it. The smaller
    // radius leaves a rim of bark 0.08 wide.
    wood.cylinder(0.42f, 0.02f, {-2.41f, 0, 0}, cut, {0, 0, 90});
    wood.cylinder(0.42f, 0.02f, {2.41f, 0, 0}, cut, {0, 0, 90});
    // A tuft of leaves sprouting from the bark.
    wood.sphere(0.3f, {1.6f, 0.45f, -0.1f}, kLeaves, {1.3f, 0.8f, 1});
    wood.sphere(0.2f, {1.95f, 0.4f, -0.2f}, kLightLeaves, {1.3f, 0.8f, 1});
    // One white material serves bark, cut ends and leaves, since their colours are given to the
    // builder part by part.
    auto bark = std::make_shared<tl::Material>("menu log", tl::Color::white());
    bark->setFloat(tl::Material::kGrain, 0.6f);
    log.add<tl::Renderer>(wood.build("menu log"), bark);

    tl::Object& stand = world.create("Menu Animal", &log);
    // Relative to the log's centre, 0.5 up is the top of the bark: the animal's feet are at a
    // world height of 0.5 + 0.5 = 1. A change of the log's radius has to be followed here.
    stand.setLocalPosition({0.3f, 0.5f, 0});
    // Three quarters towards the camera, looking at the buttons.
    stand.setRotation(tl::quatFromEuler({0, 125, 0}));
    stand.add<CharacterShowcase>();
}

// A plain function, so a click event can take it as a listener without an object to call it on.
void clickSound() {
    AdsPackage::SoundManager::ButtonClickSound();
}

// A rounded control that pulses when tapped and acts at the peak of the pulse.
OnClickCanvasButton& pulsingButton(tl::World& world, tl::Object& parent, const std::string& name,
                                   const std::string& caption, Vec2 size, Vec2 offset,
                                   const tl::Color& color, int fontSize) {
    // The panel stays a raycast target, unlike the decorative ones, because it is what receives
    // the tap. The button comes back without any action or click sound; the caller attaches what
    // it needs to onClick.
    tl::Object& o = element(world, parent, name, size, offset);
    panel(o, color);
    text(world, o, caption, fontSize);
    return o.add<OnClickCanvasButton>();
}

// The handler goes on the container itself, so everything inside slides in as one piece.
void slideIn(tl::Object& panelObject, AnimationStyle style) {
    panelObject.add<UiAnimationHandler>().animationStyle = style;
}

// The balance in the top-right corner; it counts up when coins arrive.
void buildCoins(tl::World& world, tl::Object& root, AdsPackage::CoinManager& wallet) {
    // The label is registered in the wallet's list of counting texts, so the wallet can reach it
    // when the balance changes. The wallet must therefore exist before this is called.
    tl::Text& label = coinBalance(world, root, {-230, -95}, {1, 1});
    label.object().setName("CoinBalance");
    label.object().add<AdsPackage::CoinCounter>();
    wallet.coinsTextWithCountingAnim.push_back(tl::Ref<tl::Text>(label));
}

// Bottom right: all sound on or off ("SoundToggle"), and the panels' slide-in motion.
void buildSwitches(tl::World& world, tl::Object& root, AdsPackage::MainMenuButtonHandler& menu) {
    // Offsets run from the right edge to a control's centre. This button covers 360 to 660 units
    // from the edge and the motion button 30 to 330, which leaves a gap of 30.
    tl::Button& volume =
        button(world, root, "VolumeButton", "", {300, 100}, {-510, 80}, kGrey, 40, {1, 0});
    auto& toggle = volume.object().add<SoundToggleHandler>();
    toggle.soundImage = tl::Ref<tl::Image>(volume.object().get<tl::Image>());
    toggle.soundOnSprite = "sound_on";
    toggle.soundOffSprite = "sound_off";
    // Added ahead of the toggle, so that with listeners called in the order of adding, the click
    // is requested while the old sound setting still holds.
    volume.onClick().addListener(clickSound);
    volume.onClick().add(toggle, &SoundToggleHandler::toggleSound);
    // The button is made with an empty caption; this component gets the setting to watch and both
    // wordings, so the text depends on the setting and not on counting taps.
    auto& volumeCaption = volume.object().add<SwitchCaption>();
    volumeCaption.watched = SwitchCaption::Switch::AllSound;
    volumeCaption.caption = tl::Ref<tl::Text>(volume.object().getInChildren<tl::Text>());
    volumeCaption.onText = "Sound: On";
    volumeCaption.offText = "Sound: Off";

    tl::Button& motion =
        button(world, root, "MotionButton", "", {300, 100}, {-180, 80}, kGrey, 40, {1, 0});
    motion.onClick().add(menu, &AdsPackage::MainMenuButtonHandler::toggleUiAnimation);
    auto& motionCaption = motion.object().add<SwitchCaption>();
    motionCaption.watched = SwitchCaption::Switch::UiAnimation;
    motionCaption.caption = tl::Ref<tl::Text>(motion.object().getInChildren<tl::Text>());
    motionCaption.onText = "Motion: On";
    motionCaption.offText = "Motion: Off";
}

// Run, levels and garage in the middle; the video on the right; the links bottom left.
void buildButtons(tl::World& world, tl::Object& root, AdsPackage::MainMenuButtonHandler& menu,
                  AdsPackage::RewardedVideoHandler& videos) {
    using Menu = AdsPackage::MainMenuButtonHandler;
    // From the column's centre the buttons span 75 to 225, -65 to 55 and -205 to -85: gaps of 20,
    // all within the column's half height of 230. A taller button means moving its neighbours and
    // perhaps enlarging the column.
    tl::Object& column = element(world, root, "Menu Buttons", {600, 460}, {0, -120});
    slideIn(column, AnimationStyle::FromBottom);
    pulsingButton(world, column, "RunButton", "RUN", {560, 150}, {0, 150}, kGreen, 76)
        .onClick.add(menu, &Menu::startRunner);
    button(world, column, "LevelsButton", "Levels", {560, 120}, {0, -5}, kBlue, 54)
        .onClick()
        .add(menu, &Menu::startLevelSelection);
    button(world, column, "GarageButton", "Garage", {560, 120}, {0, -145}, kOrange, 54)
        .onClick()
        .add(menu, &Menu::startGarage);

    // The same constant makes the caption and is bound to the reward call below, so the amount
    // promised and the amount requested, 50, cannot drift apart.
    tl::Button& coinsVideo = button(world, root, "WatchForCoinsButton",
                                    "Watch a video\n+" + std::to_string(kMenuVideoCoins) + " coins",
                                    {340, 150}, {-210, 0}, kGreen, 40, {1, 0.5f});
    coinsVideo.onClick().addListener(clickSound);
    coinsVideo.onClick().add(videos, &AdsPackage::RewardedVideoHandler::AddCoinsOnVideoReward,
                             kMenuVideoCoins);

    // The strip is 960 wide with its centre 510 from the left edge, so it covers 30 to 990. Three
    // buttons of 300 at a spacing of 330 fill it exactly; a fourth needs a wider strip and a new
    // offset.
    tl::Object& links = element(world, root, "Links", {960, 100}, {510, 80}, {0, 0});
    button(world, links, "MoreAppsButton", "More games", {300, 90}, {-330, 0}, kGrey, 40)
        .onClick()
        .add(menu, &Menu::moreAppsButtonPressed);
    button(world, links, "PrivacyPolicyButton", "Privacy", {300, 90}, {0, 0}, kGrey, 40)
        .onClick()
        .add(menu, &Menu::privacyPolicyButtonPressed);
    button(world, links, "RateUsButton", "Rate us", {300, 90}, {330, 0}, kOrange, 40)
        .onClick()
        .add(menu, &Menu::rateUsButtonPressed);
}

// The first start's gift, offered once per install.
void buildWelcomeBonus(tl::World& world, tl::Object& root) {
    // The full-screen layer is what gets shown and hidden; only the box inside it slides.
    tl::Object& welcome = fill(world, root, "WelcomeBonusDialog");
    tl::Object& box = dialog(world, welcome, {900, 620}, "A GIFT FOR YOU");
    slideIn(box, AnimationStyle::FromTop);
    tl::Object& coin = element(world, box, "Welcome Coin", {110, 110}, {0, 100});
    panel(coin, kGold).setRaycastTarget(false);
    tl::Object& wording = element(world, box, "Welcome Text", {800, 150}, {0, -50});
    tl::Text& label =
        text(world, wording, "", 46, tl::TextAlignment::MiddleCenter, kInk, /*bold=*/false);

    // The bonus component lives outside the dialog, because the dialog starts hidden and a
    // component inside it would be inactive and unable to open it. The empty label is passed along
    // for the component to fill.
    auto& bonus = world.create("Welcome Bonus").add<AdsPackage::WelcomeBonus>();
    bonus.showWelcomeBonus = true;
    bonus.welcomeBonusDialog = tl::Ref<tl::Object>(welcome);
    bonus.WelcomeBonusDialogText = tl::Ref<tl::Text>(label);
    OnClickCanvasButton& claim = pulsingButton(world, box, "WelcomeBonusClaimButton", "CLAIM",
                                               {420, 130}, {0, -210}, kGreen, 60);
    claim.onClick.addListener(clickSound);
    claim.onClick.add(bonus, &AdsPackage::WelcomeBonus::ClaimWelcomeBonus);
    // Hidden last, once everything is connected; from here on showing it is left to the bonus
    // component.
    welcome.setActive(false);
}

}  // namespace

// The order matters: services come before the log and the balance, which use them, and both
// handlers exist before the buttons that are bound to them.
void buildMainMenuScene(tl::World& world) {
    // The runner's services: the catalogue the menu's animal comes from, its sounds and tune.
    buildRunnerServices(world);
    buildShellServices(world);
    world.create("Music").add<BackgroundMusic>().music.clip = musicTrack();
    // The backdrop builder returns a component, and its object is the one that gets the developer
    // camera.
    addDeveloperCamera(buildMenuBackdrop(world).object());
    buildLog(world);

    auto& menu = world.create("Main Menu").add<AdsPackage::MainMenuButtonHandler>();
    menu.moreAppsLink = kDeveloperListing;
    menu.privacyPolicyLink = kPrivacyPolicy;
    // The handler is told which scene startRunner should open, with the name taken from the runner
    // scene's own constant instead of being spelled again here.
    menu.runnerSceneName = kMainScene;
    auto& videos = world.create("Shell Videos").add<AdsPackage::RewardedVideoHandler>();

    tl::Object& canvasObject = world.create("Menu UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");

    tl::Object& title = element(world, root, "Title", {1200, 190}, {0, -190}, {0.5f, 1});
    shadowedText(world, title, "TRUNK LINE", 140, kGold);
    tl::Object& tagline = element(world, root, "Tagline", {1200, 60}, {0, -300}, {0.5f, 1});
    // This makes the letters and their shadow as separate texts, which is why the loop below
    // gathers all of them and gives each its own typer.
    shadowedText(world, tagline, "Turn the trunk. Dodge the branches. Run forever.", 40);
    // Typed out when the menu opens, the shadow in step with the letters.
    for (tl::Text* line : tagline.getAllInChildren<tl::Text>(true))
        line->object().add<AdsPackage::Typer>();

    // With no wallet in the world the menu is still built, just without a balance.
    if (auto* wallet = world.findFirst<AdsPackage::CoinManager>()) buildCoins(world, root, *wallet);
    buildSwitches(world, root, menu);
    buildButtons(world, root, menu, videos);
    buildWelcomeBonus(world, root);

    // Over everything else: each back press opens another exit dialog here.
    addBackKeyDialogs(world, root, ExitDialogKind::MainMenu);
    // Its canvas is ordered at 90 against the menu's 10, so the log lies above the dialogs too.
    addLogOverlay(world);
}

}  // namespace scenes
