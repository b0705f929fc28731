// The program as a whole: exit codes, scene choice, limits, input scripts and the summary.
#include "main/app_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/world.h"
#include "shell/dev_settings.h"
#include "shell/game_settings.h"

namespace fs = std::filesystem;
using namespace tl;

namespace {

// Wakes another object after a delay on the world's clock. The default of one second is a number
// the script tests count on: at 60 frames a second "Late" turns up around frame 60.
struct ShowLater : ComponentOf<ShowLater> {
    Ref<Object> target;
    float after = 1.0f;
    void onStart() override {
        // The target is looked at when the timer fires, not when it is set, and an empty reference
        // then does nothing.
        invoke("Show", after, [this] {
            if (target) target->setActive(true);
        });
    }
};

class AppRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side out of each other's
        // folder.
        dir_ = fs::temp_directory_path() /
               ("trunkline-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // The order matters: a run without --scene opens the first scene registered, and the error
        // for an unknown scene lists them as "Alpha, Beta".
        hooks_.registerScenes = [](SceneRegistry& scenes) {
            scenes.add("Alpha", [](World& w) {
                // "Late" is switched off at once, so the timer that wakes it sits on a second
                // object that stays active.
                Object& late = w.create("Late");
                late.setActive(false);
                w.create("shower").add<ShowLater>().target = Ref<Object>(late);
            });
            scenes.add("Beta", [](World& w) { w.create("beta"); });
        };
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program inside this process with its preferences in the test's own folder, so two
    // runs in one test share one store. Both streams are emptied first, which means out_ and err_
    // hold the output of the latest run alone.
    int run(std::vector<std::string> args) {
        args.push_back("--prefs");
        args.push_back((dir_ / "prefs.sqlite3").string());
        out_.str("");
        err_.str("");
        return trunkline::runApp(args, hooks_, out_, err_);
    }
    // Writes to the same file name on each call, so a later script replaces the earlier one. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // the path is returned.
    std::string script(const std::string& text) {
        const fs::path p = dir_ / "script.txt";
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir_;
    trunkline::AppHooks hooks_;
    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(AppRunnerTest, RunsTheFirstSceneForTheGivenFramesAndPrintsTheSummary) {
    ASSERT_EQ(run({"--headless", "--frames", "12", "--summary"}), 0);
    const std::string s = out_.str();
    EXPECT_NE(s.find("\"scene\":\"Alpha\""), std::string::npos) << s;
    EXPECT_NE(s.find("\"frames\":12"), std::string::npos) << s;
    // 12 frames at the default 60 a second are 0.2 s of game time.
    EXPECT_NE(s.find("\"game_seconds\":0.2"), std::string::npos) << s;
    // Exactly one newline: the summary is a single line and nothing else reaches standard output.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1);
}

// --dev and --test-build reach the scenes for this run; the settings asset keeps its value.
TEST_F(AppRunnerTest, DevAndTestBuildSwitchesReachTheScenesForThisRunOnly) {
    struct Seen {
        // All three start as true, so the false values expected after the first run also prove
        // that the scene builder ran and wrote them.
        bool dev = true, testBuild = true, assetTestBuild = true;
    } seen;
    hooks_.registerScenes = [&seen](SceneRegistry& scenes) {
        scenes.add("Alpha", [&seen](World&) {
            seen.dev = AdsPackage::DevSettings::developerTools();
            seen.testBuild = AdsPackage::DevSettings::testBuild();
            seen.assetTestBuild = AdsPackage::GameSettings::Instance().isTestBuild;
        });
    };
    ASSERT_EQ(run({"--headless", "--frames", "1"}), 0);
    EXPECT_FALSE(seen.dev);
    EXPECT_FALSE(seen.testBuild);

    ASSERT_EQ(run({"--headless", "--frames", "1", "--dev", "--test-build"}), 0);
    EXPECT_TRUE(seen.dev);
    EXPECT_TRUE(seen.testBuild);
    EXPECT_FALSE(seen.assetTestBuild);
}

// A game run builds a debug line only for someone who shows it: standard error (and the kept
// lines) with --verbose, or a listener (the developer's overlay, a test).
TEST_F(AppRunnerTest, DebugLinesAreBuiltOnlyForSomeoneWhoShowsThem) {
    struct Seen {
        int frames = 0, built = 0, kept = 0, heard = 0;
    };
    // The scene hook, the probe and the log listener each hold a share of the counters, and the
    // hooks live in the fixture, past the end of this test body. Shared ownership keeps the
    // counters alive for all of them.
    auto seen = std::make_shared<Seen>();
    struct Probe : ComponentOf<Probe> {
        std::shared_ptr<Seen> seen;
        void onFrame() override {
            // Counted before the question whether debug lines are wanted, so the plain run can
            // show ten frames with nothing built.
            ++seen->frames;
            if (!logDebugWanted()) return;
            ++seen->built;
            logDebug("probe line");
            const auto& recent = world().log().recent();
            // Recounted from the log on each frame instead of added up: after the last frame it
            // says how many probe lines the log still holds.
            seen->kept = int(std::count_if(recent.begin(), recent.end(), [](const LogLine& l) {
                return l.message == "probe line";
            }));
        }
    };
    hooks_.registerScenes = [seen](SceneRegistry& scenes) {
        scenes.add("Alpha", [seen](World& w) { w.create("probe").add<Probe>().seen = seen; });
    };
    // Resets the shared counters in place, since the hooks point at that very object, and returns
    // a copy that the next run cannot change.
    const auto runWith = [&](std::vector<std::string> extra) {
        *seen = Seen{};
        std::vector<std::string> args = {"--headless", "--frames", "10"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(run(args), 0) << err_.str();
        return *seen;
    };

    Seen plain = runWith({});
    EXPECT_EQ(plain.frames, 10);
    EXPECT_EQ(plain.built, 0);

    Seen verbose = runWith({"--verbose"});
    EXPECT_EQ(verbose.built, 10);
    EXPECT_EQ(verbose.kept, 10);

    // Set after the first two runs on purpose; with a listener present, the plain run would have
    // built its lines too.
    hooks_.onWorld = [seen](World& w) {
        w.log().subscribe([seen](const LogLine& l) { seen->heard += l.message == "probe line"; });
    };
    Seen listened = runWith({});
    EXPECT_EQ(listened.built, 10);
    EXPECT_EQ(listened.heard, 10);
    // A listener gets the lines as they come, but without --verbose the log does not keep them.
    EXPECT_EQ(listened.kept, 0);
}

// 2 s at 30 frames a second make 60 frames; had --fps been ignored, the default rate would give
// 120.
TEST_F(AppRunnerTest, SecondsFollowTheFrameRateHeadless) {
    ASSERT_EQ(run({"--headless", "--seconds", "2", "--fps", "30", "--scene", "Beta", "--summary"}),
              0);
    EXPECT_NE(out_.str().find("\"frames\":60"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\"scene\":\"Beta\""), std::string::npos);
}

TEST_F(AppRunnerTest, AnUnknownSceneListsTheKnownOnes) {
    EXPECT_EQ(run({"--headless", "--scene", "Nope"}), 2);
    EXPECT_NE(err_.str().find("Nope"), std::string::npos);
    EXPECT_NE(err_.str().find("Alpha, Beta"), std::string::npos) << err_.str();
}

TEST_F(AppRunnerTest, BadOptionsPrintOneErrorLineAndTheUsage) {
    EXPECT_EQ(run({"--frames", "lots"}), 2);
    // rfind with position 0 can match at the very start only, so this asks that the error opens
    // with these words.
    EXPECT_EQ(err_.str().rfind("trunkline: bad value for --frames", 0), 0u) << err_.str();
    EXPECT_NE(err_.str().find("usage: trunkline"), std::string::npos);
    // Help that was asked for goes to standard output with code 0, while the usage after a bad
    // option goes to the error stream.
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.str().find("--autoplay"), std::string::npos);
}

TEST_F(AppRunnerTest, AMalformedScriptNamesTheLine) {
    // The first line is valid, so the message has to count lines to name the second. Nothing of
    // the script needs to play for this: an unreadable script is a bad option, code 2.
    const std::string path = script("@0.5 tap 1 1\n@1 wiggle\n");
    EXPECT_EQ(run({"--headless", "--input", path}), 2);
    EXPECT_NE(err_.str().find("line 2"), std::string::npos) << err_.str();
    EXPECT_EQ(run({"--headless", "--input", (dir_ / "missing.txt").string()}), 2);
}

TEST_F(AppRunnerTest, ScriptWaitsForAnElementThenGoesOn) {
    // "Late" turns up after one second of game time; the quit follows half a second later.
    const std::string path = script("?Late quit\n");
    ASSERT_EQ(run({"--headless", "--seconds", "30", "--input", path, "--summary"}), 0);
    const std::string s = out_.str();
    const auto at = s.find("\"frames\":");
    ASSERT_NE(at, std::string::npos);
    // The key "frames": with its quotes and colon is 9 characters long, and stoi stops at the
    // first character that is no digit.
    const int frames = std::stoi(s.substr(at + 9));
    // One second is 60 frames, with up to three more for the timer and the script to notice each
    // other. The limit of 30 s would give 1800, so the range also shows that the script ended the
    // run.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 63);

    // The plus sign counts from the step before, so the quit comes half a second, or 30 frames,
    // after "Late" is seen and not at 0.5 s of the run.
    const std::string timed = script("?Late key Space\n+0.5 quit\n");
    ASSERT_EQ(run({"--headless", "--seconds", "30", "--input", timed, "--summary"}), 0);
    const auto at2 = out_.str().find("\"frames\":");
    const int frames2 = std::stoi(out_.str().substr(at2 + 9));
    EXPECT_NEAR(frames2, frames + 30, 2);
}

// The limit of 300 s lies well beyond the 120 s a script waits, so it is the wait that ends the
// run. Code 3 marks a script that failed while playing, code 2 one that was refused before.
TEST_F(AppRunnerTest, WaitingTooLongForAnElementEndsWithCode3) {
    const std::string path = script("?NeverThere quit\n");
    EXPECT_EQ(run({"--headless", "--seconds", "300", "--input", path}), 3);
    EXPECT_NE(err_.str().find("120 s"), std::string::npos) << err_.str();
}

// Without the question mark a click does not wait: the element has to be there at 0.1 s.
TEST_F(AppRunnerTest, ClickingAMissingElementEndsWithCode3) {
    const std::string path = script("@0.1 click Nothing\n");
    EXPECT_EQ(run({"--headless", "--seconds", "5", "--input", path}), 3);
    EXPECT_NE(err_.str().find("Nothing"), std::string::npos);
}

// The real executable, as a newcomer runs it.
namespace {
struct Outcome {
    int code;
    std::string out, err;
};
// Goes through the shell to catch both streams in files. The folder is named by process id alone
// and removed at the end, so calls must follow one another, as they do below.
Outcome runBinary(const std::string& args) {
    const fs::path dir =
        fs::temp_directory_path() / ("trunkline-bin-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    const std::string cmd = std::string(TRUNKLINE_BINARY) + " " + args + " --prefs " +
                            (dir / "prefs.sqlite3").string() + " >" + out + " 2>" + err;
    const int status = std::system(cmd.c_str());
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // system() returns a wait status, not an exit code. Anything but a normal exit becomes -1,
    // which no test expects. Both files are read here, before the folder goes.
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    fs::remove_all(dir);
    return o;
}
}  // namespace

TEST(Executable, ExitCodesOfHelpBadOptionsAndUnknownScenes) {
    EXPECT_EQ(runBinary("--help").code, 0);
    const Outcome bad = runBinary("--no-such-option");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown option"), std::string::npos);
    const Outcome scene = runBinary("--headless --scene Nope");
    EXPECT_EQ(scene.code, 2);
    EXPECT_NE(scene.err.find("known scenes"), std::string::npos);
    const Outcome folder =
        runBinary("--headless --frames 3 --input " + fs::temp_directory_path().string());
    EXPECT_EQ(folder.code, 2) << "a folder is no input script";
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
    // A valid --frames does not excuse the bad --seconds, although ten frames would have ended the
    // run.
    const Outcome endless = runBinary("--headless --frames 10 --seconds 1e300");
    EXPECT_EQ(endless.code, 2) << endless.err;
    EXPECT_NE(endless.err.find("bad value for --seconds"), std::string::npos);
    const Outcome run = runBinary("--headless --frames 3 --summary");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\"frames\":3"), std::string::npos) << run.out;
}
