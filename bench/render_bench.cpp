// One frame of Main drawn by the GL renderer at 1280x720, in a hidden window on whatever
// display there is (Mesa's llvmpipe under Xvfb in CI).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "main/runner_bot.h"
#include "platform/app/sdl_window.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "runner/game_manager.h"
#include "scenes/main_scene.h"

static void BM_RenderFrame(benchmark::State& state) {
    tl::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;  // time the drawing, not the display's refresh
    std::string why;
    std::unique_ptr<tl::SdlWindow> window = tl::SdlWindow::open(settings, why);
    if (!window) {
        state.SkipWithError(("no GL window: " + why).c_str());
        return;
    }
    auto world = std::make_unique<tl::World>(tl::WorldOptions::quiet());
    window->attach(*world);
    world->graphics().setScreenSize(1280, 720);
    world->scenes().add(scenes::kMainScene, scenes::buildMainScene);
    world->loadSceneNow(scenes::kMainScene);
    trunkline::RunnerBot bot;
    // A running game on a full line of 300 segments. Every warm-up frame is presented as a
    // real one is: frames left unpresented pile up in the driver and the first timed present
    // would pay for all of them.
    const auto warmUp = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.beforeFrame(*world);
            world->frame();
            window->present();
        }
    };
    warmUp(10);
    if (GameManager* manager = GameManager::Instance()) manager->maxNumberOfTrunk = 300;
    warmUp(400);
    for (auto _ : state) {
        // The drawing part of a frame, then the swap, which waits for the driver to finish.
        world->graphics().render();
        window->present();
    }
    state.counters["draw_calls"] = world->graphics().drawCalls();
    state.counters["renderers"] = double(world->graphics().renderers().size());
    world.reset();  // before the window: the renderer needs its context
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
