/*
 * Builds the scene shown after a level in three steps: shell services and a finish-line backdrop,
 * then the won and lost screens, then the rate prompt and the back-key dialog. A small shared
 * record carries the root screen from the second step to the third, so the order of the steps
 * matters. One GameCompleteButtonHandler receives the titles, texts and screens and answers the
 * buttons of both results. The two result screens are built complete but inactive. Offsets
 * throughout are in the 1920x1080 reference units of the canvases.
 */
#include "scenes/game_complete_scene.h"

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
#include "platform/ui/ui_rect.h"
#include "scenes/exit_dialog.h"
#include "scenes/forest_scenery.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/shell_services.h"
#include "scenes/ui_builder.h"
#include "shell/coin_counter.h"
#include "shell/coin_manager.h"
#include "shell/game_complete_button_handler.h"
#include "shell/rate_dialog_button_handler.h"
#include "shell/rate_us_dialog.h"
#include "shell/ui_animation_handler.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;
using AdsPackage::GameCompleteButtonHandler;
using AdsPackage::Utilities::AnimationStyle;
using AdsPackage::Utilities::UiAnimationHandler;

const Color kRoad{0.74f, 0.60f, 0.42f};
const Color kChequerDark{0.12f, 0.12f, 0.12f};
const Color kChequerLight{0.97f, 0.96f, 0.92f};
const Color kCardBack{0.10f, 0.14f, 0.11f, 0.85f};
const Color kCaptionInk{1, 1, 1, 0.85f};
const Color kDarkGold{0.80f, 0.58f, 0.12f, 1};

// What the later steps of the build add to.
struct ResultBuild {
    // Empty until buildScreens fills it; buildPrompts needs it as the parent of the exit dialogs.
    tl::Ref<tl::Object> screen;
    tl::Ref<GameCompleteButtonHandler> handler;
};

// The end of a forest road: a wooden finish arch with a chequered banner, flags beside it.
void buildBackdrop(tl::World& world) {
    buildSkyCamera(world, {0, 2.6f, -10}, {0, 2.4f, 6}, 50);
    tl::Object& stage = world.create("Stage");
    auto plain = std::make_shared<tl::Material>("stage", Color::white());
    auto wood = std::make_shared<tl::Material>("posts", Color::white());
    // The grain is why the posts have a material of their own: set on the shared plain one it
    // would also mark the road, flags and plants.
    wood->setFloat(tl::Material::kGrain, 0.6f);

    tl::Object& ground = world.create("Meadow", &stage);
    ModelBuilder m;
    // A slab 0.2 thick centred at -0.1 has its top at y = 0, the height that the posts, poles and
    // plants stand on.
    m.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    // The road's top is at 0.02 and the chequers start at 0.04, so the layers never share a plane
    // and cannot flicker. Ten cells of 0.5 from x = -2.25 cover exactly the road's width of 5, and
    // the two rows meet at z = 6, under the arch.
    m.box({5, 0.04f, 60}, {0, 0, 20}, kRoad);
    // The finish line painted across the road under the arch.
    for (int i = 0; i < 10; ++i)
        for (int row = 0; row < 2; ++row)
            m.box({0.5f, 0.01f, 0.5f},
                  {-2.25f + float(i) * 0.5f, 0.045f, 5.75f + float(row) * 0.5f},
                  (i + row) % 2 ? kChequerDark : kChequerLight);
    ground.add<tl::Renderer>(m.build("road to the finish"), plain);

    tl::Object& arch = world.create("Finish Arch", &stage);
    ModelBuilder posts;
    // The posts' inner faces are at 2.9, clear of the road's edge at 2.5. The beam is centred on
    // their tops at 4.6, so its lower half sinks into them and leaves no gap.
    for (float x : {-3.1f, 3.1f}) posts.box({0.4f, 4.6f, 0.4f}, {x, 2.3f, 6}, barkColours()[0]);
    posts.box({6.8f, 0.3f, 0.45f}, {0, 4.6f, 6}, barkColours()[2]);
    arch.add<tl::Renderer>(posts.build("finish posts"), wood);
    tl::Object& banner = world.create("Finish Banner", &stage);
    ModelBuilder cells;
    // Twelve cells of 0.5 reach from x = -3 to 3, so the ends run slightly into the posts. The
    // upper row's top is at 4.325, just below the beam's underside at 4.45.
    for (int column = 0; column < 12; ++column)
        for (int row = 0; row < 2; ++row)
            cells.box({0.5f, 0.45f, 0.06f},
                      {-2.75f + float(column) * 0.5f, 4.1f - float(row) * 0.45f, 6},
                      (column + row) % 2 ? kChequerDark : kChequerLight);
    banner.add<tl::Renderer>(cells.build("finish banner"), plain).setCastsShadow(false);

    // Pennants on poles either side of the road.
    tl::Object& flags = world.create("Flags", &stage);
    ModelBuilder f;
    const Color pennants[] = {{0.86f, 0.30f, 0.26f}, {1.0f, 0.80f, 0.22f}, {0.24f, 0.55f, 0.92f}};
    int i = 0;
    for (float x : {-5.5f, 5.5f})
        for (float z : {2.0f, 9.0f}) {
            f.cylinder(0.06f, 3.2f, {x, 1.6f, z}, barkColours()[2]);
            // Half the pennant's length is added to z, so it starts at the pole instead of being
            // centred on it. Four poles share three colours: the fourth has i = 3 and wraps round
            // to the first colour.
            f.box({0.05f, 0.6f, 0.9f}, {x, 2.85f, z + 0.45f}, pennants[i++ % 3]);
        }
    flags.add<tl::Renderer>(f.build("flags"), plain);

    const Planting trees[] = {{{-8, 0, 4}, 1.5f},  {{-11, 0, 12}, 1.8f}, {{8.5f, 0, 5}, 1.6f},
                              {{11, 0, 13}, 1.7f}, {{-5, 0, 18}, 1.3f},  {{5.5f, 0, 20}, 1.4f},
                              {{-16, 0, 7}, 1.6f}, {{16, 0, 8}, 1.7f},   {{0, 0, 30}, 1.9f}};
    plant(world, stage, "Tree", forestTreeMesh(), plain, trees);
    const Planting bushes[] = {
        {{-4, 0, 0}, 1.0f}, {{4.2f, 0, 0.5f}, 1.1f}, {{-4.6f, 0, 9}, 0.9f}, {{4.4f, 0, 10}, 1.0f}};
    plant(world, stage, "Bush", forestBushMesh(), plain, bushes);
}

// A picture drawn in flat pieces; presses go through it.
void piece(tl::World& world, tl::Object& parent, const std::string& name, Vec2 size, Vec2 at,
           const Color& color) {
    panel(element(world, parent, name, size, at), color).setRaycastTarget(false);
}

void trophy(tl::World& world, tl::Object& card, Vec2 at) {
    tl::Object& cup = element(world, card, "Trophy", {200, 240}, at);
    piece(world, cup, "Trophy Bowl", {130, 110}, {0, 55}, kGold);
    piece(world, cup, "Trophy Rim", {150, 18}, {0, 112}, kDarkGold);
    for (float x : {-80.0f, 80.0f})
        piece(world, cup, "Trophy Handle", {26, 70}, {x, 60}, kDarkGold);
    piece(world, cup, "Trophy Stem", {30, 50}, {0, -25}, kDarkGold);
    piece(world, cup, "Trophy Base", {120, 30}, {0, -65}, barkColours()[2]);
    // The plate has the same centre as the base and must be added after it to lie on top.
    piece(world, cup, "Trophy Plate", {60, 10}, {0, -65}, kGold);
}

// A striped road barrier: the course was not finished.
void barrier(tl::World& world, tl::Object& card, Vec2 at) {
    tl::Object& sign = element(world, card, "Barrier", {240, 200}, at);
    for (float x : {-80.0f, 80.0f}) piece(world, sign, "Barrier Leg", {16, 150}, {x, -25}, kGrey);
    piece(world, sign, "Barrier Board", {220, 56}, {0, 40}, kChequerLight);
    // Stripe centres fall at -78, -26, 26 and 78; the outermost edges, at 92 from the middle, stay
    // inside the board's 110.
    for (int i = 0; i < 4; ++i)
        piece(world, sign, "Barrier Stripe", {28, 56}, {-78 + float(i) * 52, 40}, kRed);
    piece(world, sign, "Barrier Lamp", {26, 26}, {-80, 84}, kOrange);
    piece(world, sign, "Barrier Lamp", {26, 26}, {80, 84}, kOrange);
}

tl::Text& caption(tl::World& world, tl::Object& parent, const std::string& name,
                  const std::string& words, Vec2 size, Vec2 offset, int fontSize,
                  const Color& color = kCaptionInk, bool bold = false) {
    tl::Object& o = element(world, parent, name, size, offset);
    return text(world, o, words, fontSize, tl::TextAlignment::MiddleCenter, color, bold);
}

// A ribbon across the top with the screen's title on it; returns the title.
tl::Text& ribbon(tl::World& world, tl::Object& screen, const std::string& name,
                 const Color& color) {
    // Anchored to the middle of the top edge, so the negative y hangs the band down from it. The
    // text is returned for the caller to pass to the handler, which keeps one title per result.
    tl::Object& band = element(world, screen, name, {1000, 160}, {0, -120}, {0.5f, 1});
    panel(band, color).setRaycastTarget(false);
    band.add<UiAnimationHandler>().animationStyle = AnimationStyle::FromTop;
    return text(world, band, "", 92);
}

tl::Object& card(tl::World& world, tl::Object& screen, const std::string& name) {
    tl::Object& o = element(world, screen, name, {900, 320}, {0, -110});
    panel(o, kCardBack).setRaycastTarget(false);
    o.add<UiAnimationHandler>().animationStyle = AnimationStyle::FromBottom;
    return o;
}

void buildWonScreen(tl::World& world, tl::Object& root, GameCompleteButtonHandler& handler) {
    tl::Object& won = fill(world, root, "Level Complete Screen");
    handler.levelCompleteTitle = tl::Ref<tl::Text>(ribbon(world, won, "Won Ribbon", kGreen));
    tl::Object& reward = card(world, won, "Reward Card");
    trophy(world, reward, {-230, 0});
    caption(world, reward, "Reward Caption", "REWARD", {460, 80}, {150, 95}, 48, kInk, true);
    // Coin and sum are grouped under one element so that they can be moved together. The coin ends
    // at -140 and the sum's box starts at -120, which leaves 20 between them.
    tl::Object& amount = element(world, reward, "Reward Amount", {460, 130}, {150, -5});
    tl::Object& coin = element(world, amount, "Reward Coin", {80, 80}, {-180, 0});
    panel(coin, kGold).setRaycastTarget(false);
    tl::Object& sum = element(world, amount, "Reward Sum", {340, 130}, {50, 0});
    handler.rewardText =
        tl::Ref<tl::Text>(text(world, sum, "+0", 96, tl::TextAlignment::MiddleCenter, kGold));
    caption(world, reward, "Reward Note", "added to your coins", {460, 60}, {150, -105}, 36);

    // The three buttons differ in width, so their centres are spaced unevenly: Home ends at -370,
    // Replay runs from -320 to 20 and Next level starts at 60.
    button(world, won, "HomeButton", "Home", {300, 120}, {-520, 150}, kGrey, 50, {0.5f, 0})
        .onClick()
        .add(handler, &GameCompleteButtonHandler::BackToHomeBtnClicked);
    button(world, won, "RestartButton", "Replay", {340, 120}, {-150, 150}, kOrange, 50, {0.5f, 0})
        .onClick()
        .add(handler, &GameCompleteButtonHandler::RestartBtnClicked);
    button(world, won, "NextLevelButton", "Next level", {480, 150}, {300, 150}, kGreen, 60,
           {0.5f, 0})
        .onClick()
        .add(handler, &GameCompleteButtonHandler::NextLevelBtnClicked);
    handler.levelCompleteScreen = tl::Ref<tl::Object>(won);
    // Hidden last, after its parts are built and wired; the handler's reference is the way to
    // reach it and switch it on.
    won.setActive(false);
}

// Mirrors the won screen without a reward or a next-level button. Its Home and restart buttons
// have the same object names and call the same handler methods as the won screen's, so a search by
// name has to mind which screen is active.
void buildLostScreen(tl::World& world, tl::Object& root, GameCompleteButtonHandler& handler) {
    tl::Object& lost = fill(world, root, "Level Failed Screen");
    handler.levelFailedTitle = tl::Ref<tl::Text>(ribbon(world, lost, "Lost Ribbon", kRed));
    tl::Object& note = card(world, lost, "Failed Card");
    barrier(world, note, {-230, 0});
    caption(world, note, "Failed Caption", "SO CLOSE!", {460, 90}, {150, 70}, 60, kGold, true);
    caption(world, note, "Failed Note", "The course is still waiting.\nGive it another go!",
            {460, 140}, {150, -50}, 38);

    button(world, lost, "HomeButton", "Home", {300, 120}, {-220, 150}, kGrey, 50, {0.5f, 0})
        .onClick()
        .add(handler, &GameCompleteButtonHandler::BackToHomeBtnClicked);
    button(world, lost, "RestartButton", "Try again", {480, 150}, {200, 150}, kGreen, 60, {0.5f, 0})
        .onClick()
        .add(handler, &GameCompleteButtonHandler::RestartBtnClicked);
    handler.levelFailedScreen = tl::Ref<tl::Object>(lost);
    lost.setActive(false);
}

void buildScreens(tl::World& world, ResultBuild& build) {
    tl::Object& canvasObject = world.create("Game Complete UI");
    // The order of 10 leaves room above: the rate prompt has its own canvas at 20 and so covers
    // these screens.
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");
    build.screen = tl::Ref<tl::Object>(root);

    auto& handler = world.create("Game Complete").add<GameCompleteButtonHandler>();
    build.handler = tl::Ref<GameCompleteButtonHandler>(handler);

    // The balance top right; after a win it counts up by the reward.
    tl::Text& coins = coinBalance(world, root, {-230, -95}, {1, 1});
    coins.object().setName("CoinBalance");
    coins.object().add<AdsPackage::CoinCounter>();
    // The search relies on buildShellServices having run in the first step. Without a CoinManager
    // the label is simply not registered for the counting animation, while the handler still gets
    // it below.
    if (auto* wallet = world.findFirst<AdsPackage::CoinManager>())
        wallet->coinsTextWithCountingAnim.push_back(tl::Ref<tl::Text>(coins));
    handler.coinsText = tl::Ref<tl::Text>(coins);

    buildWonScreen(world, root, handler);
    buildLostScreen(world, root, handler);
}

// The rate prompt, spawned over everything by RateUsDialog: a canvas of its own.
tl::Object& ratePromptTemplate(tl::World& world) {
    // The builder makes a self-contained object, with its own canvas, scaler and button handler,
    // because a spawned copy cannot count on a parent canvas.
    return world.makeTemplate("Rate Us Dialog", [&world](tl::Object& root) {
        root.add<tl::Canvas>(20);
        root.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
        auto& buttons = root.add<AdsPackage::RateDialogButtonHandler>();
        tl::Object& dimmer = fill(world, root, "Rate Us Prompt");
        tl::Object& box = dialog(world, dimmer, {940, 600}, "ENJOYING THE RIDE?");
        box.add<UiAnimationHandler>().animationStyle = AnimationStyle::FromBottom;
        tl::Object& stars = element(world, box, "Rate Stars", {420, 80}, {0, 80});
        // Five stars 80 apart run from -160 to 160, centred on the row with 20 between neighbours.
        for (int i = 0; i < 5; ++i)
            piece(world, stars, "Rate Star", {60, 60}, {-160 + float(i) * 80, 0}, kGold);
        caption(world, box, "Rate Us Text", "Give Trunk Line five stars\non the store!", {820, 130},
                {0, -40}, 44, kInk);
        button(world, box, "RateNowButton", "Rate now", {360, 120}, {-200, -200}, kOrange, 50)
            .onClick()
            .add(buttons, &AdsPackage::RateDialogButtonHandler::rateUsButtonClicked);
        button(world, box, "NotNowButton", "Not now", {360, 120}, {200, -200}, kGrey, 50)
            .onClick()
            .add(buttons, &AdsPackage::RateDialogButtonHandler::notNowButtonClicked);
    });
}

// Has to run after buildScreens, which sets the screen reference. If that is empty the back-key
// dialogs are left out and the rate prompt is still set up. Added last under the root, the dialogs
// lie over both result screens.
void buildPrompts(tl::World& world, ResultBuild& build) {
    auto& rate = world.create("Rate Us").add<AdsPackage::RateUsDialog>();
    rate.rateUsDialogTemplate = tl::Ref<tl::Object>(ratePromptTemplate(world));
    // Over everything else: the back key asks whether to go to the main menu.
    if (tl::Object* screen = build.screen.get())
        addBackKeyDialogs(world, *screen, ExitDialogKind::OtherScene);
}

}  // namespace

void addGameCompleteSteps(tl::SceneSteps& steps) {
    // The steps run after this function may have returned, so the record is held by a shared
    // pointer that the two later steps capture by value; a local captured by reference would
    // dangle.
    auto build = std::make_shared<ResultBuild>();
    steps.add([](tl::World& world) {
        buildShellServices(world);
        buildBackdrop(world);
    });
    steps.add([build](tl::World& world) { buildScreens(world, *build); });
    steps.add([build](tl::World& world) { buildPrompts(world, *build); });
}

}  // namespace scenes
