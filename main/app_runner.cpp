#include "main/app_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "devtools/shots_folder.h"
#include "main/build_list.h"
#include "main/command_line.h"
#include "main/frame_timer.h"
#include "main/script_player.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/adsdk/local_ad_screen.h"
#include "platform/app/app.h"
#include "platform/app/process_stats.h"
#include "platform/app/sdl_window.h"
#include "platform/assets/assets.h"
#include "platform/core/heap_trimmer.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/graphics.h"
#include "platform/render/png_writer.h"

namespace trunkline {

namespace {

constexpr double kDefaultHeadlessSeconds = 60.0;
// A window's default size when --size is not given (headless keeps the command line's).
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// The longest real frame the loop hands on: a stall (a dragged window, a debugger) is one
// slow frame, not a leap.
constexpr float kMaxFrameSeconds = 0.25f;

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

std::string joinNames(const std::vector<std::string>& names) {
    if (names.empty()) return "(none)";
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

enum class FeedResult { GoOn, Quit, Failed };

// The script's and the bot's input for the coming frame, through the normal input path.
FeedResult feedInput(tl::World& world, const CommandLine& cl, ScriptPlayer* script, Bot* bot,
                     std::ostream& err) {
    if (script) {
        script->beforeFrame(world);
        if (script->failed()) {
            err << "trunkline: " << cl.inputFile << ": " << script->error() << "\n";
            return FeedResult::Failed;
        }
        if (script->quitRequested()) return FeedResult::Quit;
    }
    if (bot) bot->beforeFrame(world);
    return FeedResult::GoOn;
}

// The frames a run of the fixed frame time makes: --frames, or the frames that fit into
// --seconds (60 s when neither is given), whichever comes first.
long long fixedStepFrameLimit(const CommandLine& cl) {
    std::optional<double> secondsLimit = cl.seconds;
    if (!cl.frames && !cl.seconds) secondsLimit = kDefaultHeadlessSeconds;
    long long frameLimit = cl.frames.value_or(-1);
    if (secondsLimit) {
        const long long bySeconds = std::llround(*secondsLimit * cl.fps);
        frameLimit = frameLimit < 0 ? bySeconds : std::min(frameLimit, bySeconds);
    }
    return frameLimit;
}

// Frames of the fixed frame time: a run is a pure function of seed, scene and input.
int runHeadless(tl::World& world, const CommandLine& cl, ScriptPlayer* script, Bot* bot,
                FrameTimer& timer, std::ostream& err) {
    const long long frameLimit = fixedStepFrameLimit(cl);
    int exitCode = 0;
    while (frameLimit < 0 || world.clock().frameCount() < frameLimit) {
        const FeedResult fed = feedInput(world, cl, script, bot, err);
        if (fed == FeedResult::Failed) exitCode = 3;
        if (fed != FeedResult::GoOn) break;
        timer.time([&] { world.frame(); });
        if (world.app().quitRequested()) break;
    }

    return exitCode;
}

// The frame drawn so far into a PNG file (call before present()).
void saveScreenshot(const tl::SdlWindow& window, const std::string& path, std::ostream& err) {
    const std::optional<tl::Picture> frame = window.readFrame();
    if (!frame || !tl::writePng(path, *frame))
        err << "trunkline: could not save the screenshot to " << path << "\n";
}

// Frames of the real frame time, paced to the wished rate, drawn into the window.
int runWindowed(tl::World& world, tl::SdlWindow& window, const CommandLine& cl,
                ScriptPlayer* script, Bot* bot, FrameTimer& timer, std::ostream& err) {
    const long long frameLimit = cl.frames.value_or(-1);
    // The summary is written after this returns: the fields share the list.
    auto frameSecondsList = std::make_shared<std::vector<double>>();
    std::vector<double>& frameSeconds = *frameSecondsList;
    world.summary().addField("draw_calls", [&world] {
        return tl::SummaryValue(std::int64_t(world.graphics().drawCalls()));
    });
    world.summary().addField("fps", [frameSecondsList] {
        const double m = median(*frameSecondsList);
        return tl::SummaryValue(m > 0 ? std::round(10.0 / m) / 10.0 : 0.0);
    });
    // From the program's start to the return of the first present: what a player waits for.
    auto firstFrameMs = std::make_shared<double>(0.0);
    world.summary().addField("first_frame_ms", [firstFrameMs] {
        return tl::SummaryValue(std::round(*firstFrameMs * 10.0) / 10.0);
    });
    world.summary().addField("peak_rss_mb", [] {
        return tl::SummaryValue(std::round(tl::peakResidentMegabytes() * 10.0) / 10.0);
    });

    const auto start = SteadyClock::now();
    auto frameStart = start;
    float realDt = 1.0f / float(cl.fps);
    tl::HeapTrimmer heapTrimmer;
    int exitCode = 0;
    bool last = frameLimit == 0;
    while (!last) {
        window.updateScreenSize(world);
        const FeedResult fed = feedInput(world, cl, script, bot, err);
        if (fed == FeedResult::Failed) exitCode = 3;
        if (fed != FeedResult::GoOn) {
            // The script ends the run before this frame: the one on screen is the last. It
            // was presented already, so it is drawn again to be read back.
            if (!cl.screenshotPath.empty() && world.clock().frameCount() > 0) {
                world.graphics().render();
                saveScreenshot(window, cl.screenshotPath, err);
            }
            break;
        }
        timer.time([&] { world.frame(std::min(realDt, kMaxFrameSeconds)); });

        const double elapsed = Seconds(SteadyClock::now() - start).count();
        last = world.app().quitRequested() || window.closeRequested() ||
               (frameLimit >= 0 && world.clock().frameCount() >= frameLimit) ||
               (cl.seconds && elapsed >= *cl.seconds);
        if (last && !cl.screenshotPath.empty()) saveScreenshot(window, cl.screenshotPath, err);
        window.present();
        heapTrimmer.afterFrame(elapsed);
        if (*firstFrameMs == 0) *firstFrameMs = tl::secondsSinceProgramStart() * 1000.0;

        // Pace to the wished rate; -1 leaves it to vsync.
        const int target = world.app().targetFrameRate();
        if (target > 0) {
            const auto due = frameStart + std::chrono::duration_cast<SteadyClock::duration>(
                                              Seconds(1.0 / target));
            std::this_thread::sleep_until(due);
        }
        const auto now = SteadyClock::now();
        realDt = float(Seconds(now - frameStart).count());
        frameStart = now;
        frameSeconds.push_back(realDt);
    }
    if (!cl.screenshotPath.empty() && world.clock().frameCount() == 0)
        err << "trunkline: no frame was drawn; no screenshot saved to " << cl.screenshotPath
            << "\n";
    return exitCode;
}

#ifdef __EMSCRIPTEN__
// In the browser the page runs the frames, one callback per animation frame, after runApp has
// returned: everything the run uses lives here. Members go in this order so that they end in
// the order runApp's locals do on the desktop (the bot, the World, the window, the script).
struct BrowserRun {
    std::unique_ptr<ScriptPlayer> script;
    std::unique_ptr<tl::SdlWindow> window;
    std::unique_ptr<tl::World> world;
    std::unique_ptr<Bot> bot;
    CommandLine cl;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    long long frameLimit = -1;
    SteadyClock::time_point start;
    SteadyClock::time_point frameStart;
    float realDt = 0;
    std::shared_ptr<std::vector<double>> frameSeconds = std::make_shared<std::vector<double>>();
    FrameTimer timer;
    int exitCode = 0;
};

// One frame; false once the run is over. The browser shows the frame when the callback
// returns, at its own pace: there is no swap or sleep to do here.
bool browserFrame(BrowserRun& run) {
    tl::World& world = *run.world;
    const CommandLine& cl = run.cl;
    run.window->updateScreenSize(world);
    const FeedResult fed = feedInput(world, cl, run.script.get(), run.bot.get(), *run.err);
    if (fed == FeedResult::Failed) run.exitCode = 3;
    if (fed != FeedResult::GoOn) return false;
    // --headless-style: frames of the fixed length, so a run repeats itself as headless does.
    if (cl.headlessStyle) {
        run.timer.time([&] { world.frame(); });
    } else {
        run.timer.time([&] { world.frame(std::min(run.realDt, kMaxFrameSeconds)); });
    }
    run.window->present();
    const auto now = SteadyClock::now();
    run.realDt = float(Seconds(now - run.frameStart).count());
    run.frameStart = now;
    run.frameSeconds->push_back(run.realDt);
    const bool timeUp =
        !cl.headlessStyle && cl.seconds && Seconds(now - run.start).count() >= *cl.seconds;
    return !(world.app().quitRequested() || timeUp ||
             (run.frameLimit >= 0 && world.clock().frameCount() >= run.frameLimit));
}

void finishBrowserRun(BrowserRun* run) {
    if (run->cl.summary) *run->out << run->world->summary().toJson() << std::endl;
    const int code = run->exitCode;
    // Closing the World closes the store, whose last changes then go to IndexedDB. The window
    // stays: its GL context keeps the last frame on the page.
    run->bot.reset();
    run->world.reset();
    run->window.release();
    delete run;
    EM_ASM(
        {
            if (Module.trunklineExited) Module.trunklineExited($0);
        },
        code);
}

void browserCallback(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    if (browserFrame(*run)) return;
    emscripten_cancel_main_loop();
    finishBrowserRun(run);
}

void startBrowserLoop(std::unique_ptr<BrowserRun> run) {
    tl::World& world = *run->world;
    const CommandLine& cl = run->cl;
    run->frameLimit = cl.headlessStyle ? fixedStepFrameLimit(cl) : cl.frames.value_or(-1);
    if (!cl.screenshotPath.empty())
        *run->err
            << "trunkline: --screenshot has no file system to go to in the browser; ignored\n";
    world.summary().addField("draw_calls", [&world] {
        return tl::SummaryValue(std::int64_t(world.graphics().drawCalls()));
    });
    world.summary().addField("fps", [list = run->frameSeconds] {
        const double m = median(*list);
        return tl::SummaryValue(m > 0 ? std::round(10.0 / m) / 10.0 : 0.0);
    });
    run->realDt = 1.0f / float(cl.fps);
    run->start = run->frameStart = SteadyClock::now();
    if (run->frameLimit == 0) {
        finishBrowserRun(run.release());
        return;
    }
    // 0: the browser's animation frames; the call returns and the page runs the loop.
    emscripten_set_main_loop_arg(browserCallback, run.release(), 0, false);
    EM_ASM({ Module.trunklineLoopRunning = true; });
}
#endif

}  // namespace

int runApp(const std::vector<std::string>& args, const AppHooks& hooks, std::ostream& out,
           std::ostream& err) {
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "trunkline: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const CommandLine& cl = parsed.options;
    if (cl.help) {
        out << usageText();
        return 0;
    }
    if (cl.version) {
        out << "Trunk Line " << TRUNKLINE_VERSION << "\n";
        return 0;
    }
    // Without its settings the game would run on defaults and look broken: say where it looked.
    const tl::Assets::Lookup resources = tl::Assets::lookUpResourceDir();
    if (resources.found.empty()) {
        std::vector<std::string> places;
        for (const std::string& place : resources.looked)
            places.push_back(tl::logQuote(place, 400));
        err << "trunkline: no resource folder found; looked in " << joinNames(places)
            << " (TRUNKLINE_RESOURCES names another)\n";
        return 4;
    }

    std::unique_ptr<ScriptPlayer> script;
    if (!cl.inputFile.empty()) {
        ScriptParse s = loadInputScript(cl.inputFile);
        if (!s.error.empty()) {
            err << "trunkline: " << cl.inputFile << ": " << s.error << "\n";
            return 2;
        }
        script = std::make_unique<ScriptPlayer>(std::move(s));
    }

    tl::SceneRegistry scenes;
    if (hooks.registerScenes) hooks.registerScenes(scenes);
    if (!cl.scene.empty() && !scenes.has(cl.scene)) {
        err << "trunkline: unknown scene '" << cl.scene
            << "'; known scenes: " << joinNames(scenes.names()) << "\n";
        return 2;
    }

    // The window comes first: the World's renderer needs its GL context until the end.
    std::unique_ptr<tl::SdlWindow> window;
    if (!cl.headless) {
        tl::WindowSettings settings;
        settings.width = cl.sizeGiven ? cl.width : kWindowWidth;
        settings.height = cl.sizeGiven ? cl.height : kWindowHeight;
        settings.fullscreen = cl.fullscreen;
        settings.fontPath = cl.fontPath;
        std::string why;
        window = tl::SdlWindow::open(settings, why);
        if (!window) {
            err << "trunkline: cannot open a window: " << why << "\n";
            err << "trunkline: running headless instead\n";
        }
    }
    const bool headless = !window;
    if (headless && !cl.screenshotPath.empty())
        err << "trunkline: --screenshot needs a window; ignored\n";

    tl::WorldOptions options;
    options.headless = headless;
    options.screenWidth = cl.width;
    options.screenHeight = cl.height;
    options.seed = cl.seed;
    options.prefsPath = cl.prefsPath.empty() ? tl::PrefsStore::defaultPath() : cl.prefsPath;
    options.verbose = cl.verbose;
    // On the heap: in the browser the frames run after runApp has returned.
    auto worldOwner = std::make_unique<tl::World>(options);
    tl::World& world = *worldOwner;
    // Nobody reads the kept lines in a game run: without --verbose or a listener (the
    // developer's overlay, a test), a debug line is not even built.
    world.log().setKeepDebugLines(cl.verbose);
    world.setFrameTime(1.0f / float(cl.fps));
    tl::logDebug("resources from " + resources.found);
    world.scenes() = scenes;
    if (auto* local = dynamic_cast<tl::LocalAdProvider*>(&world.ads())) {
        tl::LocalAdOutcome outcome = tl::LocalAdOutcome::Finished;
        tl::parseLocalAdOutcome(cl.ads, outcome);
        local->setOutcome(outcome);
    }
    if (window) {
        window->attach(world);
        world.app().setTargetFrameRate(cl.fps);
        // In the window a video is something to watch (or skip): a few seconds on screen.
        tl::LocalAdScreen::install(world, 5.0);
    }
    if (cl.clock) {
        // The device clock runs on the run's own real clock, so a headless run repeats
        // itself to the tick, daily reward included.
        tl::WallClock& clock = world.app().clock();
        clock.setFixedUtcOffset(cl.clock->utcOffset);
        clock.followElapsed(cl.clock->utc, [&world] { return world.clock().realTime(); });
    }
    world.app().setDeveloperMode(cl.dev);
    world.app().setTestBuild(cl.testBuild);
    // Checked once at start: a folder that cannot take pictures is one error line, and the
    // run goes on without captures.
    if (!cl.shotsFolder.empty()) AdsPackage::Utilities::ShotsFolder::use(cl.shotsFolder);
    if (hooks.onWorld) hooks.onWorld(world);

    std::unique_ptr<Bot> bot;
    if (cl.autoplay) {
        bot = makeBot();
        if (!bot) err << "trunkline: --autoplay: the game has no bot yet\n";
    }

    const std::string first = cl.scene.empty() ? world.scenes().first() : cl.scene;
    if (first.empty()) {
        err << "trunkline: no game scene is built in yet; running an empty world\n";
    } else {
        world.loadSceneNow(first);
    }

#ifdef __EMSCRIPTEN__
    if (!headless) {
        auto run = std::make_unique<BrowserRun>();
        run->cl = cl;
        run->out = &out;
        run->err = &err;
        run->script = std::move(script);
        run->window = std::move(window);
        run->world = std::move(worldOwner);
        run->bot = std::move(bot);
        // As on the desktop: a run of fixed frames has the timings only when asked.
        if (cl.frameTimes || !cl.headlessStyle) run->timer.addSummaryFields(run->world->summary());
        startBrowserLoop(std::move(run));
        return 0;
    }
#endif
    // Timings differ from run to run: a headless summary has them only when asked, so that
    // the same command still gives the same line.
    FrameTimer frameTimer;
    if (cl.frameTimes || !headless) frameTimer.addSummaryFields(world.summary());
    int exitCode = 0;
    if (headless) {
        exitCode = runHeadless(world, cl, script.get(), bot.get(), frameTimer, err);
    } else {
        exitCode = runWindowed(world, *window, cl, script.get(), bot.get(), frameTimer, err);
    }

    if (cl.summary) out << world.summary().toJson() << "\n";
    return exitCode;
}

}  // namespace trunkline
