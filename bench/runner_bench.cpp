// One frame of the runner at steady state: the bot running at top speed on a full line.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "main/runner_bot.h"
#include "platform/core/world.h"
#include "runner/game_manager.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "scenes/main_scene.h"

static void BM_RunnerFrame(benchmark::State& state) {
    tl::World world(tl::WorldOptions::quiet());
    world.scenes().add(scenes::kMainScene, scenes::buildMainScene);
    world.loadSceneNow(scenes::kMainScene);
    trunkline::RunnerBot bot;
    auto step = [&] {
        bot.beforeFrame(world);
        world.frame();
    };
    // Start the run, then put it at its top pace: speed 14 and 300 segments.
    for (int i = 0; i < 10; ++i) step();
    auto topPace = [&] {
        GameManager* manager = GameManager::Instance();
        if (!manager || !manager->playerController) return;
        manager->maxNumberOfTrunk = 300;
        if (auto* carrier = manager->playerController->parentPlayerController.get())
            carrier->parentPlayerMovingSpeed = carrier->maxPlayerMovingSpeed;
    };
    topPace();
    for (int i = 0; i < 400; ++i) step();

    const std::uint64_t allocationsBefore = bench::allocationCount();
    const int runsBefore = world.sceneLoadCount();
    long long frames = 0, quietFrames = 0;
    std::uint64_t quietAllocations = 0;
    for (auto _ : state) {
        const std::uint64_t made = world.objectsMade();
        const std::uint64_t before = bench::allocationCount();
        step();
        ++frames;
        // A frame that spawned nothing should allocate nothing.
        if (world.objectsMade() == made) {
            ++quietFrames;
            quietAllocations += bench::allocationCount() - before;
        }
        if (world.sceneLoadCount() != runsBefore) topPace();  // a death restarted the run
    }
    const double allocations = double(bench::allocationCount() - allocationsBefore);
    state.counters["allocs/frame"] = allocations / double(frames ? frames : 1);
    state.counters["allocs/quiet frame"] =
        double(quietAllocations) / double(quietFrames ? quietFrames : 1);
    state.counters["quiet frames"] = double(quietFrames) / double(frames ? frames : 1);
    state.counters["segments"] = double(world.findAllWithTag("Trunk").size());
    state.counters["restarts"] = double(world.sceneLoadCount() - runsBefore);
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond);
