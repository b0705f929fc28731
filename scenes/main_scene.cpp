#include "scenes/main_scene.h"

#include "devtools/blocking_ray_testing.h"
#include "frontend/character_manager.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "runner/animal_speed_handler.h"
#include "runner/background_color.h"
#include "runner/camera_controller.h"
#include "runner/distant_scenery.h"
#include "runner/game_manager.h"
#include "runner/origin_shifter.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "runner/run_stats.h"
#include "runner/visual_handler.h"
#include "scenes/characters.h"
#include "scenes/developer_camera.h"
#include "scenes/log_overlay.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"
#include "scenes/runner_cues.h"
#include "scenes/runner_screens.h"
#include "scenes/runner_services.h"
#include "scenes/runner_templates.h"
#include "scenes/sound_bank.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "shell/dev_settings.h"

namespace scenes {

namespace {

using tl::Vec3;

// Where the animal stands when a run begins, and how the camera sees it: from the side and a
// little behind and above, so the line runs left to right with the animal in the left third.
constexpr float kCarrierStartX = 3.0f;
// High enough that a branch behind the trunk shows past the trunk's top outline as soon as it
// is within the animal's look-ahead.
const Vec3 kCameraOffset{0.75f, 2.9f, -7.5f};  // from the carrier
const Vec3 kCameraLookOffset{2.4f, 0.0f, 0.0f};

tl::Object& buildSky(tl::World& world, tl::Object& camera) {
    // A large backdrop far in front of the camera, riding along with it.
    tl::Object& sky = world.create("Sky", &camera);
    sky.setLocalPosition({0, 0, 400});
    auto material = std::make_shared<tl::Material>("sky", tl::Color::white(), tl::Material::kSky);
    const SkyPair first = skyPairs().front();
    material->setColor("_ColorHigh", first.top);
    material->setColor("_ColorLow", first.bottom);
    sky.add<tl::Renderer>(tl::Mesh::quad(900, 520), material).setCastsShadow(false);
    return sky;
}

// Two rows of soft cloud banks far behind and below the line, which runs through the sky
// above them: calm, pale shapes that do not compete with the line.
tl::Object& buildScenery(tl::World& world) {
    tl::Object& scenery = world.create("Cloud Banks");
    auto& scroller = scenery.add<DistantScenery>();
    const float span = scroller.span;
    auto material = std::make_shared<tl::Material>("scenery", tl::Color::white());
    struct Row {
        tl::Color colour;
        float z, topY;
        int count;
    };
    const Row rows[] = {
        {{0.90f, 0.93f, 0.98f}, 330, -22, 6},  // far: a touch of blue
        {{0.98f, 0.97f, 0.96f}, 210, -42, 7},  // near: warm white
    };
    for (const Row& row : rows) {
        ModelBuilder model;
        model.sphere(0.5f, {0, 0, 0}, row.colour);
        const auto mesh = model.build("cloud bank");
        // Fixed layouts (not random): the backdrop is the same in every run.
        for (int i = 0; i < row.count; ++i) {
            tl::Object& h = world.create("Cloud Bank", &scenery);
            const float height = 110.0f + (i % 3) * 12;
            h.setPosition({i * span / row.count, row.topY - height * 0.5f + (i % 2) * 5,
                           row.z + (i % 3) * 15});
            h.setLocalScale({230.0f + (i % 4) * 30, height, 60});
            h.add<tl::Renderer>(mesh, material);
        }
    }
    return scenery;
}

}  // namespace

void buildMainScene(tl::World& world) {
    buildRunnerServices(world);
    const RunnerTemplates templates = runnerTemplates(world);

    // The trunk line's holder: every segment becomes its child; turning it turns the line.
    tl::Object& holder = world.create("Trunk Line");
    holder.setTag("TrunkManager");
    GameManager& manager = holder.add<GameManager>();
    tl::Object& first = world.spawn(*templates.trunk, {0, 0, 0}, tl::Quat(1, 0, 0, 0), &holder);
    first.setName("First Trunk");
    manager.firstTrunk = tl::Ref<tl::Object>(first);
    manager.trunkTemplate = templates.trunk;
    manager.branchTemplate = templates.branch;
    manager.coin = templates.coin;
    manager.hurdles = templates.hurdles;
    // Every fourth segment carries an obstacle step; these decide how often it holds anything.
    manager.coinFrequency = 0.9f;
    manager.threeBranchFrequency = 0.45f;
    manager.twoBranchFrequency = 0.7f;
    manager.oneBranchFrequency = 0.9f;

    // The carrier, half a unit above the trunk axis, and the player on it.
    tl::Object& carrier = world.create("Player Carrier");
    carrier.setPosition({kCarrierStartX, 0.5f, 0});
    auto& carrierControl = carrier.add<ParentPlayerController>();
    tl::Object& playerObject = world.create("Player", &carrier);
    // Clear of the trunk it stands on, so only branches and gold touch it.
    playerObject.add<tl::BoxCollider>(Vec3(0.5f, 0.7f, 0.5f), Vec3(0, 0.45f, 0)).isTrigger = true;
    tl::Body& body = playerObject.add<tl::Body>();
    body.kinematic = true;
    body.useGravity = false;
    // A soft round shadow under the animal; it is turned off when the animal collapses.
    auto shadow =
        std::make_shared<tl::Material>("shadow", tl::Color(0, 0, 0, 0.35f), tl::Material::kUnlit);
    playerObject.add<tl::Renderer>(tl::Mesh::cylinder(0.3f, 0.01f), shadow).setCastsShadow(false);
    PlayerController& player = playerObject.add<PlayerController>();
    player.parentPlayerController = tl::Ref<ParentPlayerController>(carrierControl);
    player.gameManager = tl::Ref<GameManager>(manager);
    player.dieAnim = {"Die", kDeathClipLength};
    player.coinParticle = templates.coinBurst;
    carrierControl.gameManager = tl::Ref<GameManager>(manager);
    carrierControl.playerController = tl::Ref<PlayerController>(player);
    manager.playerController = tl::Ref<PlayerController>(player);
    manager.parentPlayer = tl::Ref<tl::Object>(carrier);

    // The camera, beside the line.
    tl::Object& cameraObject = world.create("Main Camera");
    cameraObject.setTag("MainCamera");
    const Vec3 cameraAt = carrier.position() + kCameraOffset;
    cameraObject.setPosition(cameraAt);
    cameraObject.setRotation(
        tl::quatLookRotation(carrier.position() + kCameraLookOffset - cameraAt));
    tl::Camera& camera = cameraObject.add<tl::Camera>();
    camera.setMain(true);
    camera.setFieldOfView(50);
    auto& follow = cameraObject.add<CameraController>();
    follow.gameManager = tl::Ref<GameManager>(manager);
    follow.parentPlayerController = tl::Ref<ParentPlayerController>(carrierControl);
    follow.playerController = tl::Ref<PlayerController>(player);
    follow.colors = backgroundColours();
    tl::Object& sky = buildSky(world, cameraObject);
    addDeveloperCamera(cameraObject);

    // Pace and colour.
    auto& pace = world.create("Pace").add<AnimalSpeedHandler>();
    pace.maximumTimeScaleValue = 1.5f;
    pace.increasedTimeFactor = 0.05f;
    pace.scoreThresholdValue = 10;
    auto& visuals = world.create("Visuals").add<VisualHandler>();
    visuals.floorMaterials = barkMaterials();
    for (const SkyPair& pair : skyPairs())
        visuals.backgroundColors.push_back({pair.top, pair.bottom});
    visuals.skyPlane = tl::Ref<tl::Object>(sky);
    visuals.changeColorSpeed = 1.5f;
    visuals.scoreThresholdValue = 15;

    tl::Object& scenery = buildScenery(world);
    // Carries everything that stands along the line back towards the origin now and then.
    auto& shifter = world.create("Origin Shifter").add<OriginShifter>();
    shifter.gameManager = tl::Ref<GameManager>(manager);
    shifter.movedObjects = {tl::Ref<tl::Object>(carrier), tl::Ref<tl::Object>(cameraObject)};
    shifter.movedChildren = {tl::Ref<tl::Object>(scenery)};
    world.create("Run Stats").add<RunStats>();
    tl::Object& screens = buildRunnerScreens(world, manager);
    buildRunnerCues(world, screens, manager, player);
    addLogOverlay(world);
    // Under --dev the carrier shows where the look-ahead ray points.
    if (AdsPackage::DevSettings::developerTools())
        carrier.add<BlockingRayTesting>().distance = 3.0f;
}

}  // namespace scenes
