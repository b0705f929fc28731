// Frames of the runner at steady state: the bot running at top speed on a full line.
//   BM_RunnerFrame            every frame, 300 segments, as the bot plays
//   BM_RunnerTurnFrame        only frames in which the line turns, 300 segments
//   BM_RunnerFrameSegments/N  only frames in which the line stands still, N segments
// Each reports the heap allocations of its frames, and of its quiet frames (those that
// spawned nothing) apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/allocation_counter.h"
#include "main/runner_bot.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "runner/game_manager.h"
#include "runner/parent_player_controller.h"
#include "runner/player_controller.h"
#include "scenes/main_scene.h"

namespace {

// The runner scene with the bot at top pace on a line of `segments` segments.
class RunnerAtPace {
  public:
    explicit RunnerAtPace(int segments) : segments_(segments) { start(); }

    tl::World& world() { return *world_; }

    void step() {
        bot_.beforeFrame(*world_);
        world_->frame();
        if (world_->sceneLoadCount() != runs_) {  // a death restarted the run
            runs_ = world_->sceneLoadCount();
            ++restarts_;
            restarted_ = true;
        }
    }

    // After a death the next run is not the same game: a short line, the pace it had
    // reached, and a bot that can be left turning on the spot for good. Timing goes on in
    // a fresh one, set up untimed.
    void settle() {
        while (restarted_) start();
    }

    bool turning() const {
        const GameManager* manager = GameManager::Instance();
        const PlayerController* player = manager ? manager->playerController.get() : nullptr;
        return player && player->isRotatingTrunk;
    }

    // A tap in the sky, as a person turning the line.
    void tap() {
        tl::Graphics& g = world_->graphics();
        world_->input().queueTap({g.screenWidth() * 0.5f, g.screenHeight() * 0.6f});
    }

    int restarts() const { return restarts_; }
    bool restarted() const { return restarted_; }

  private:
    void start() {
        restarted_ = false;
        world_.reset();
        world_ = std::make_unique<tl::World>(tl::WorldOptions::quiet());
        world_->log().setKeepDebugLines(false);  // as in a game run without --verbose
        world_->scenes().add(scenes::kMainScene, scenes::buildMainScene);
        world_->loadSceneNow(scenes::kMainScene);
        runs_ = world_->sceneLoadCount();
        bot_ = trunkline::RunnerBot();
        for (int i = 0; i < 10; ++i) step();
        topPace();
        // The line fills at about a segment a frame; the carrier sweeps 14 a second.
        for (int i = 0; i < segments_ + segments_ / 3 + 200; ++i) step();
    }

    void topPace() {
        GameManager* manager = GameManager::Instance();
        if (!manager || !manager->playerController) return;
        manager->maxNumberOfTrunk = segments_;
        if (auto* carrier = manager->playerController->parentPlayerController.get())
            carrier->parentPlayerMovingSpeed = carrier->maxPlayerMovingSpeed;
    }

    std::unique_ptr<tl::World> world_;
    trunkline::RunnerBot bot_;
    int segments_;
    int runs_ = 0;
    int restarts_ = 0;
    bool restarted_ = false;
};

// Counts what the timed frames allocate and reports it with the run's shape.
struct FrameCounts {
    long long frames = 0, quietFrames = 0;
    std::uint64_t allocations = 0, quietAllocations = 0;

    template <class Frame>
    double time(tl::World& world, Frame frame) {
        const std::uint64_t made = world.objectsMade();
        const std::uint64_t before = bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        const std::uint64_t allocated = bench::allocationCount() - before;
        ++frames;
        allocations += allocated;
        // A frame that spawned nothing should allocate nothing.
        if (world.objectsMade() == made) {
            ++quietFrames;
            quietAllocations += allocated;
        }
        return std::chrono::duration<double>(end - start).count();
    }

    void report(benchmark::State& state, RunnerAtPace& runner) const {
        state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
        state.counters["allocs/quiet frame"] =
            double(quietAllocations) / double(quietFrames ? quietFrames : 1);
        state.counters["quiet frames"] = double(quietFrames) / double(frames ? frames : 1);
        state.counters["segments"] = double(runner.world().findAllWithTag("Trunk").size());
        state.counters["restarts"] = double(runner.restarts());
    }
};

}  // namespace

static void BM_RunnerFrame(benchmark::State& state) {
    RunnerAtPace runner(300);
    FrameCounts counts;
    for (auto _ : state) {
        runner.settle();
        state.SetIterationTime(counts.time(runner.world(), [&] { runner.step(); }));
    }
    counts.report(state, runner);
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A quarter turn lasts about eleven frames; a new one is tapped as soon as one ends. The
// frames between turns run untimed.
static void BM_RunnerTurnFrame(benchmark::State& state) {
    RunnerAtPace runner(300);
    FrameCounts counts;
    for (auto _ : state) {
        do {
            runner.settle();
            for (int i = 0; i < 100 && !runner.turning(); ++i) {
                runner.tap();
                runner.step();
            }
        } while (runner.restarted());
        state.SetIterationTime(counts.time(runner.world(), [&] { runner.step(); }));
    }
    counts.report(state, runner);
}
BENCHMARK(BM_RunnerTurnFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The bot's own turns run untimed, so the figure is that of a line standing still.
static void BM_RunnerFrameSegments(benchmark::State& state) {
    RunnerAtPace runner(int(state.range(0)));
    FrameCounts counts;
    for (auto _ : state) {
        do {
            runner.settle();
            for (int i = 0; i < 100 && runner.turning(); ++i) runner.step();
        } while (runner.restarted());
        state.SetIterationTime(counts.time(runner.world(), [&] { runner.step(); }));
    }
    counts.report(state, runner);
}
BENCHMARK(BM_RunnerFrameSegments)
    ->Arg(60)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
