// Frame cost of the engine core: hooks, routines, delayed calls, spawn and destroy.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"

using namespace tl;

namespace {

struct Spinner : ComponentOf<Spinner> {
    float angle = 0;
    void onFrame() override {
        // Scaled by the frame's time, so the turn is 90 degrees a second at any frame rate.
        angle += world().clock().deltaTime() * 90.0f;
        object().setLocalEulerAngles({0, angle, 0});
    }
    Routine tick() {
        // Never finishes, so it costs one resume a frame for the whole run; pulse() instead spends
        // most frames waiting when they are shorter than 0.1 s.
        for (;;) co_await nextFrame();
    }
    Routine pulse() {
        for (;;) co_await seconds(0.1);
    }
};

struct Part : ComponentOf<Part> {
    Ref<Object> owner;
};

}  // namespace

static void BM_FrameWith1000HooksRoutinesAndDelayedCalls(benchmark::State& state) {
    World w(WorldOptions::quiet());
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 1000; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        spinners.push_back(&w.create(name).add<Spinner>());
    }
    w.frame();
    // Odd indices tick and even ones pulse, which gives 50 routines of each kind on the first 100
    // spinners.
    for (int i = 0; i < 100; ++i)
        spinners[i]->startRoutine(i % 2 ? spinners[i]->tick() : spinners[i]->pulse());
    int calls = 0;
    // The calls land on spinners that already run a routine. They hold `calls` by reference, so it
    // has to outlive the timed frames.
    for (int i = 0; i < 50; ++i)
        spinners[i]->invokeRepeating("Tick", 0.0f, 0.05f, [&] { ++calls; });
    for (auto _ : state) w.frame();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_FrameWith1000HooksRoutinesAndDelayedCalls);

static void BM_SpawnAndDestroyTenObjectTemplate(benchmark::State& state) {
    World w(WorldOptions::quiet());
    Object& t = w.makeTemplate("Ten", [&](Object& root) {
        Object* parent = &root;
        // Each child becomes the parent of the next, so the root and nine children form a chain
        // ten objects deep, not a flat group.
        for (int i = 0; i < 9; ++i) {
            std::string name = "c";
            name += std::to_string(i);
            Object& child = w.create(name, parent);
            // Every child also refers back to the root, so the template holds references within
            // itself besides its parent links.
            child.add<Part>().owner = Ref<Object>(root);
            parent = &child;
        }
    });
    // The time covers the spawn, the destroy and a whole world frame after them.
    for (auto _ : state) {
        Object& copy = w.spawn(t, {1, 2, 3}, Quat(1, 0, 0, 0));
        w.destroy(copy);
        w.frame();
    }
}
BENCHMARK(BM_SpawnAndDestroyTenObjectTemplate);
