#include "main/app_runner.h"

#include <cmath>
#include <memory>
#include <ostream>

#include "main/build_list.h"
#include "main/command_line.h"
#include "main/script_player.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace trunkline {

namespace {

constexpr double kDefaultHeadlessSeconds = 60.0;

std::string joinNames(const std::vector<std::string>& names) {
    if (names.empty()) return "(none)";
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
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
        script = std::make_unique<ScriptPlayer>(std::move(s.lines));
    }

    tl::SceneRegistry scenes;
    if (hooks.registerScenes) hooks.registerScenes(scenes);
    if (!cl.scene.empty() && !scenes.has(cl.scene)) {
        err << "trunkline: unknown scene '" << cl.scene
            << "'; known scenes: " << joinNames(scenes.names()) << "\n";
        return 2;
    }

    // There is no window backend yet: every run is headless.
    const bool headless = true;
    if (!cl.headless) err << "trunkline: no window backend yet; running headless\n";
    if (!cl.screenshotPath.empty()) err << "trunkline: --screenshot needs a window; ignored\n";

    tl::WorldOptions options;
    options.headless = headless;
    options.screenWidth = cl.width;
    options.screenHeight = cl.height;
    options.seed = cl.seed;
    options.prefsPath = cl.prefsPath.empty() ? tl::PrefsStore::defaultPath() : cl.prefsPath;
    options.verbose = cl.verbose;
    tl::World world(options);
    world.setFrameTime(1.0f / float(cl.fps));
    for (const auto& name : scenes.names()) world.scenes().add(name, *scenes.find(name));
    if (auto* local = dynamic_cast<tl::LocalAdProvider*>(&world.ads())) {
        tl::LocalAdOutcome outcome = tl::LocalAdOutcome::Finished;
        tl::parseLocalAdOutcome(cl.ads, outcome);
        local->setOutcome(outcome);
    }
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

    std::optional<double> secondsLimit = cl.seconds;
    if (headless && !cl.frames && !cl.seconds) secondsLimit = kDefaultHeadlessSeconds;
    // Frames of the fixed frame time that fit into the real-time limit.
    long long frameLimit = cl.frames.value_or(-1);
    if (secondsLimit) {
        const long long bySeconds = std::llround(*secondsLimit * cl.fps);
        frameLimit = frameLimit < 0 ? bySeconds : std::min(frameLimit, bySeconds);
    }

    int exitCode = 0;
    while (frameLimit < 0 || world.clock().frameCount() < frameLimit) {
        if (script) {
            script->beforeFrame(world);
            if (script->failed()) {
                err << "trunkline: " << cl.inputFile << ": " << script->error() << "\n";
                exitCode = 3;
                break;
            }
            if (script->quitRequested()) break;
        }
        if (bot) bot->beforeFrame(world);
        world.frame();
        if (world.app().quitRequested()) break;
    }

    if (cl.summary) out << world.summary().toJson() << "\n";
    return exitCode;
}

}  // namespace trunkline
