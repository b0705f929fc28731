// Physics cost of a busy runner scene: 300 static triggers under one parent that turns a
// little every frame (so every one of them moves), and a kinematic trigger body running
// along them. One iteration is one World frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace {

struct Counter : tl::ComponentOf<Counter> {
    long* begins = nullptr;
    void onTriggerBegin(tl::Collider&) override { ++*begins; }
};

void BM_TurningTriggersAndRunner(benchmark::State& state) {
    tl::WorldOptions options;
    options.logEcho = false;
    tl::World w(options);
    long begins = 0;

    tl::Object& track = w.create("track");
    for (int i = 0; i < 300; ++i) {
        tl::Object& segment = w.create("segment", &track);
        segment.setLocalPosition({float(i % 3) - 1.0f, 0, float(i) * 2.0f});
        segment.add<tl::BoxCollider>(tl::Vec3(0.8f, 0.8f, 0.8f)).isTrigger = true;
    }
    tl::Object& runner = w.create("runner");
    runner.add<tl::Body>().kinematic = true;
    runner.add<tl::SphereCollider>(0.5f).isTrigger = true;
    runner.add<Counter>().begins = &begins;

    float z = 0;
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        track.setEulerAngles({0, std::sin(angle) * 2.0f, 0});
        z = std::fmod(z + 0.2f, 600.0f);
        runner.setPosition({0, 0, z});
        w.frame();
    }
    state.counters["colliders"] = double(w.physics().colliderCount());
    state.counters["begins/frame"] =
        benchmark::Counter(double(begins), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurningTriggersAndRunner);

}  // namespace
