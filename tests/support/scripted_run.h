#pragma once
// A fixture for running the whole program headless with an input script, in a scratch folder
// of its own with its own preferences file, and reading its summary line and its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "main/app_runner.h"
#include "main/build_list.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace testsupport {

class ScriptedRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("trunkline-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path prefs() const { return dir_ / "prefs.db"; }
    std::filesystem::path folder() const { return dir_; }
    // Called with every log line of a run as it is written (to act at a given moment).
    std::function<void(const tl::LogLine&)> onLogLine;
    // Writes a value into the preferences file before the run, as an earlier session would.
    void seedInt(const std::string& key, int value) {
        tl::PrefsStore store;
        ASSERT_TRUE(store.open(prefs().string()));
        store.setInt(key, value);
        store.save();
    }
    void seedString(const std::string& key, const std::string& value) {
        tl::PrefsStore store;
        ASSERT_TRUE(store.open(prefs().string()));
        store.setString(key, value);
        store.save();
    }

    // Runs from `scene` (empty: the build list's first) with the script for `seconds`;
    // returns the summary line.
    std::string play(const std::string& scene, const std::string& script, double seconds,
                     const std::vector<std::string>& extra = {}) {
        const std::filesystem::path file = dir_ / "input.txt";
        std::ofstream(file) << script;
        trunkline::AppHooks hooks;
        hooks.registerScenes = [this](tl::SceneRegistry& scenes) {
            trunkline::registerScenes(scenes);
            if (extraScenes) extraScenes(scenes);
        };
        hooks.onWorld = [this](tl::World& world) {
            trunkline::addSummaryFields(world);
            log_.clear();
            // Lines written while the World was made (opening the preferences) count too.
            log_ = world.log().recent();
            world.log().subscribe([this](const tl::LogLine& line) {
                log_.push_back(line);
                if (onLogLine) onLogLine(line);
            });
        };
        std::vector<std::string> args = {"--headless", "--seconds",     std::to_string(seconds),
                                         "--input",    file.string(),   "--summary",
                                         "--prefs",    prefs().string()};
        if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(trunkline::runApp(args, hooks, out, err), 0) << err.str();
        return out.str();
    }

    // A field of the summary as written (strings keep their quotes).
    static std::string text(const std::string& summary, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const auto at = summary.find(key);
        if (at == std::string::npos) return "<missing " + name + ">";
        const auto end = summary.find_first_of(",}", at + key.size());
        return summary.substr(at + key.size(), end - at - key.size());
    }
    static double number(const std::string& summary, const std::string& name) {
        try {
            return std::stod(text(summary, name));
        } catch (const std::exception&) {
            ADD_FAILURE() << "no number " << name << " in " << summary;
            return -1;
        }
    }

    // Lines of the last run's log at this level that contain `part`.
    int logLines(tl::LogLevel level, const std::string& part) const {
        int n = 0;
        for (const tl::LogLine& line : log_)
            n += line.level == level && line.message.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Scenes a test adds after the game's own (a fixture level, say), reached by name.
    std::function<void(tl::SceneRegistry&)> extraScenes;

  private:
    std::filesystem::path dir_;
    std::vector<tl::LogLine> log_;
};

}  // namespace testsupport
