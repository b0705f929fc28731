#include "main/app_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <thread>

#include "devtools/shots_folder.h"
#include "main/build_list.h"
#include "main/command_line.h"
#include "main/frame_timer.h"
#include "main/script_player.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/adsdk/local_ad_screen.h"
#include "platform/app/app.h"
#include "platform/app/sdl_window.h"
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

// Frames of the fixed frame time: a run is a pure function of seed, scene and input.
int runHeadless(tl::World& world, const CommandLine& cl, ScriptPlayer* script, Bot* bot,
                FrameTimer& timer, std::ostream& err) {
    std::optional<double> secondsLimit = cl.seconds;
    if (!cl.frames && !cl.seconds) secondsLimit = kDefaultHeadlessSeconds;
    // Frames of the fixed frame time that fit into the real-time limit.
    long long frameLimit = cl.frames.value_or(-1);
    if (secondsLimit) {
        const long long bySeconds = std::llround(*secondsLimit * cl.fps);
        frameLimit = frameLimit < 0 ? bySeconds : std::min(frameLimit, bySeconds);
    }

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

    const auto start = SteadyClock::now();
    auto frameStart = start;
    float realDt = 1.0f / float(cl.fps);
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
    tl::World world(options);
    world.setFrameTime(1.0f / float(cl.fps));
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
    // Debug lines are built and kept only where they are shown: --verbose, or a listener such
    // as the developer log overlay.
    world.log().setKeepDebugLines(cl.verbose);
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
