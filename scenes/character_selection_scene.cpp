#include "scenes/character_selection_scene.h"

#include <memory>

#include "frontend/character_scroller.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/developer_camera.h"
#include "scenes/forest_scenery.h"
#include "scenes/log_overlay.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/runner_services.h"
#include "scenes/ui_builder.h"
#include "services/utilities.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec2;
using tl::Vec3;
using namespace scenes::ui;

// The animals stand on the deck's top; the camera is in front of the row (at -z) looking
// along +z, so the world's +x is to the right on screen and the row follows the finger.
constexpr float kDeckTop = 0.3f;
const Vec3 kCentre{0, kDeckTop, 0};
const Vec3 kCameraAt{0, 2.3f, -11.5f};
const Vec3 kCameraLookAt{0, 1.2f, 0};

void buildCamera(tl::World& world) {
    addDeveloperCamera(buildSkyCamera(world, kCameraAt, kCameraLookAt, 40).object());
}

// A meadow with a long wooden deck the row stands on, a warm spot where the middle animal
// stands, and a few trees and bushes behind.
void buildStage(tl::World& world) {
    tl::Object& stage = world.create("Stage");
    auto plain = std::make_shared<tl::Material>("stage", Color::white());

    tl::Object& meadow = world.create("Meadow", &stage);
    ModelBuilder grass;
    grass.box({400, 0.2f, 300}, {0, -0.1f, 140}, kGrass);
    meadow.add<tl::Renderer>(grass.build("meadow"), plain);

    tl::Object& deck = world.create("Deck", &stage);
    auto wood = std::make_shared<tl::Material>("deck", barkColours()[1]);
    wood->setFloat(tl::Material::kGrain, 0.6f);
    ModelBuilder planks;
    planks.box({80, kDeckTop, 4.6f}, {0, kDeckTop * 0.5f, -1.2f}, Color::white());
    deck.add<tl::Renderer>(planks.build("deck"), wood);

    tl::Object& spot = world.create("Spot", &stage);
    spot.setPosition({0, kDeckTop, -2});
    ModelBuilder disc;
    disc.cylinder(1.25f, 0.02f, {0, 0.01f, 0}, kSpotLight);
    spot.add<tl::Renderer>(disc.build("spot"), plain).setCastsShadow(false);

    // A fixed layout: the backdrop is the same every time.
    const Planting trees[] = {{{-14, 0, 9}, 1.2f}, {{-7, 0, 14}, 1.5f}, {{3, 0, 16}, 1.3f},
                              {{11, 0, 11}, 1.4f}, {{19, 0, 17}, 1.6f}, {{-21, 0, 18}, 1.5f}};
    plant(world, stage, "Tree", forestTreeMesh(), plain, trees);
    const Planting bushes[] = {{{-9, 0, 4}, 1.0f},
                               {{-3, 0, 6}, 0.8f},
                               {{6, 0, 5}, 1.1f},
                               {{14, 0, 4.5f}, 0.9f},
                               {{0, 0, 10}, 1.2f}};
    plant(world, stage, "Bush", forestBushMesh(), plain, bushes);
}

tl::Button& clickingButton(tl::World& world, tl::Object& parent, const std::string& name,
                           const std::string& caption, Vec2 size, Vec2 offset, const Color& color,
                           int fontSize, Vec2 anchor) {
    tl::Button& b = button(world, parent, name, caption, size, offset, color, fontSize, anchor);
    b.onClick().addListener(Quarnel::Utilities::ButtonClickSound);
    return b;
}

void buildScreen(tl::World& world, CharacterScroller& scroller) {
    tl::Object& canvasObject = world.create("Selection UI");
    canvasObject.add<tl::Canvas>(10);
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    tl::Object& root = fill(world, canvasObject, "Screen");

    tl::Object& title = element(world, root, "Title", {1200, 150}, {0, -110}, {0.5f, 1});
    shadowedText(world, title, "CHOOSE YOUR ANIMAL", 88, kGold);

    clickingButton(world, root, "BackButton", "Back", {260, 100}, {170, -95}, kGrey, 48, {0, 1})
        .onClick()
        .add(scroller, &CharacterScroller::Exit);

    scroller.totalCoins = tl::Ref<tl::Text>(coinBalance(world, root, {-230, -95}, {1, 1}));

    // The middle animal's name, on a plate under it; drags over it still move the row.
    tl::Object& plate = element(world, root, "Name Plate", {560, 100}, {0, 250}, {0.5f, 0});
    panel(plate, {0.10f, 0.14f, 0.11f, 0.6f}).setRaycastTarget(false);
    scroller.characterName = tl::Ref<tl::Text>(text(world, plate, "", 72));

    tl::Button& select = clickingButton(world, root, "SelectButton", "SELECT", {440, 130}, {0, 110},
                                        kGreen, 60, {0.5f, 0});
    select.onClick().add(scroller, &CharacterScroller::SelectButton);
    scroller.selectButon = tl::Ref<tl::Button>(select);

    clickingButton(world, root, "PreviousButton", "<", {150, 150}, {140, 0}, kOrange, 96, {0, 0.5f})
        .onClick()
        .add(scroller, &CharacterScroller::MovePrevious);
    clickingButton(world, root, "NextButton", ">", {150, 150}, {-140, 0}, kOrange, 96, {1, 0.5f})
        .onClick()
        .add(scroller, &CharacterScroller::MoveNext);
}

}  // namespace

void buildCharacterSelectionScene(tl::World& world) {
    // The catalogue, the wallet and the tick sound, also when the app opens in this scene.
    buildRunnerServices(world);
    buildCamera(world);
    buildStage(world);

    tl::Object& row = world.create("Character Row");
    CharacterScroller& scroller = row.add<CharacterScroller>();
    scroller.centerPoint = kCentre;
    // The camera looks along +z, so the middle animal steps towards it along -z; the models
    // face +z and are turned round to face the player.
    scroller.moveForwardAmount = -2.0f;
    scroller.originalRotation = {0, 180, 0};

    buildScreen(world, scroller);
    addLogOverlay(world);
}

}  // namespace scenes
