// One frame of a small course with one vehicle driving: ground, a few walls the chase camera
// looks past, the vehicle going round on gas and full lock, held on the keys as a player would.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "levelmode/chase_camera.h"
#include "levelmode/vehicle_controller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "scenes/vehicles.h"

static void BM_DriveFrame(benchmark::State& state) {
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
BENCHMARK(BM_DriveFrame)->Unit(benchmark::kMicrosecond);
