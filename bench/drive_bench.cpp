// Level-mode frames. BM_DriveFrame: the gameplay scene of the last level (the largest course:
// eight gates, booms, cones, a compound) with its HUD, the vehicle driven by the autoplay
// driver. BM_VehicleFrame: the vehicle alone on a small course (ground, a few walls the chase
// camera looks past), going round on gas and full lock.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "levelmode/chase_camera.h"
#include "levelmode/game_controller.h"
#include "levelmode/vehicle_controller.h"
#include "main/drive_bot.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "scenes/selection_scenes.h"
#include "scenes/vehicles.h"

static void BM_VehicleFrame(benchmark::State& state) {
    tl::World world(tl::WorldOptions::quiet());
    world.create("Ground").add<tl::BoxCollider>(tl::Vec3(400, 1, 400), tl::Vec3(0, -0.5f, 0));
    for (int i = 0; i < 8; ++i) {
        tl::Object& wall = world.create("Wall");
        wall.setPosition({float(i % 4) * 12 - 18, 1.5f, i < 4 ? 90.0f : -90.0f});
        wall.add<tl::BoxCollider>(tl::Vec3(6, 3, 1));
    }
    tl::Object& car = scenes::buildDrivableVehicle(world, scenes::vehicles()[1]);
    tl::Object& eye = world.create("Main Camera");
    eye.add<tl::Camera>().setMain(true);
    eye.add<ChaseCamera>().target = car;
    world.input().queueKeyDown(tl::Key::Up);
    world.input().queueKeyDown(tl::Key::Right);
    world.runSeconds(10);  // up to speed and round the circle

    const std::uint64_t allocationsBefore = bench::allocationCount();
    long long frames = 0;
    for (auto _ : state) {
        world.frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        double(bench::allocationCount() - allocationsBefore) / double(frames ? frames : 1);
    state.counters["speed"] = double(car.get<VehicleController>()->speed());
}
BENCHMARK(BM_VehicleFrame)->Unit(benchmark::kMicrosecond);

static void BM_DriveFrame(benchmark::State& state) {
    tl::World world(tl::WorldOptions::quiet());
    scenes::registerSelectionScenes(world.scenes());
    tl::PrefsStore& prefs = world.prefs();
    prefs.setInt("SelectedLevel", 9);
    prefs.setInt("SelectedVehicle", 1);
    prefs.setInt("FreeMode", 0);
    world.loadSceneNow("GamePlay");
    trunkline::DriveBot bot;
    auto step = [&] {
        bot.beforeFrame(world);
        world.frame();
    };
    // Past the objective screen and under way: the driver confirms it and pulls off.
    for (int i = 0; i < 240; ++i) step();

    // The frame's own allocations, apart from the driver's looking about and the restarts.
    std::uint64_t frameAllocations = 0, botAllocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const std::uint64_t beforeBot = bench::allocationCount();
        bot.beforeFrame(world);
        const std::uint64_t beforeFrame = bench::allocationCount();
        world.frame();
        frameAllocations += bench::allocationCount() - beforeFrame;
        botAllocations += beforeFrame - beforeBot;
        ++frames;
        // A level lasts a minute or so: start it again before it ends, outside the count.
        if (frames % 1800 == 0) {
            state.PauseTiming();
            world.loadSceneNow("GamePlay");
            for (int i = 0; i < 240; ++i) step();
            state.ResumeTiming();
        }
    }
    const double counted = double(frames ? frames : 1);
    state.counters["allocs/frame"] = double(frameAllocations) / counted;
    state.counters["bot allocs/frame"] = double(botAllocations) / counted;
    const GameController* controller = GameController::Instance();
    const tl::Object* car = controller ? controller->vehicle() : nullptr;
    const VehicleController* drive = car ? car->get<VehicleController>() : nullptr;
    state.counters["speed"] = drive ? double(drive->speed()) : 0.0;
}
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMicrosecond);
