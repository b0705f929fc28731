// The bot through the whole program: how well it plays, that a run repeats exactly, and that
// what the summary reports is what the preferences file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "main/app_runner.h"
#include "main/build_list.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    std::string summary;
};

fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() /
                         ("trunkline-autoplay-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

RunResult play(std::uint64_t seed, int seconds, const fs::path& prefs) {
    trunkline::AppHooks hooks;
    hooks.registerScenes = trunkline::registerScenes;
    hooks.onWorld = trunkline::addSummaryFields;
    std::ostringstream out, err;
    RunResult r;
    r.code = trunkline::runApp(
        {"--headless", "--scene", "Main", "--autoplay", "--seconds", std::to_string(seconds),
         "--seed", std::to_string(seed), "--summary", "--prefs", prefs.string()},
        hooks, out, err);
    r.summary = out.str();
    return r;
}

long long field(const std::string& summary, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = summary.find(key);
    if (at == std::string::npos) return -1;
    return std::stoll(summary.substr(at + key.size()));
}

}  // namespace

class AutoplaySeed : public ::testing::TestWithParam<int> {};

// Over seeds 1 to 10 the bot must reach a best score of 60 on at least seven; each seed is
// its own case so they run side by side, and each asks for the bar on its own seed: a bot
// that only made seven of ten would show up here as failing seeds.
TEST_P(AutoplaySeed, ReachesABestScoreOfSixtyInFiveMinutes) {
    const fs::path dir = scratch("seed" + std::to_string(GetParam()));
    const RunResult r = play(GetParam(), 300, dir / "prefs.sqlite3");
    ASSERT_EQ(r.code, 0);
    EXPECT_GE(field(r.summary, "best"), 60) << r.summary;
    EXPECT_EQ(field(r.summary, "runs"), field(r.summary, "deaths") + 1) << r.summary;
    // Coins are taken, not just placed: at least a third of them.
    EXPECT_GT(field(r.summary, "coins"), 0) << r.summary;
    EXPECT_GE(3 * field(r.summary, "coins"), field(r.summary, "coins_placed")) << r.summary;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplaySeed, ::testing::Range(1, 11));

TEST(Autoplay, TheSameRunTwiceGivesTheSameSummaryAndTheStoreAgrees) {
    const fs::path dir = scratch("repeat");
    const RunResult first = play(7, 90, dir / "first.sqlite3");
    const RunResult second = play(7, 90, dir / "second.sqlite3");
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.summary, second.summary);
    EXPECT_GT(field(first.summary, "score"), 0);

    tl::PrefsStore store;
    ASSERT_TRUE(store.open((dir / "first.sqlite3").string()));
    EXPECT_EQ(store.getInt("HIGHSCORE", -1), field(first.summary, "best"));
    EXPECT_EQ(store.getInt("TotalGems", 0), field(first.summary, "coins"));
    store.close();
    fs::remove_all(dir);
}

// At top speed the carrier outran the sweep: passed segments filled the spawner's cap and the
// line ran out ahead of the animal after about eight minutes. Ten minutes on, the line must
// still reach far ahead with hazards on it, and the list must be no longer than the line.
TEST(Autoplay, TheLineNeverRunsOutAtTopSpeed) {
    const fs::path dir = scratch("top-speed");
    const RunResult r = play(3, 600, dir / "prefs.sqlite3");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(field(r.summary, "speed"), 14) << r.summary;
    EXPECT_GT(field(r.summary, "lead"), 200) << r.summary;
    EXPECT_GT(field(r.summary, "hazards_ahead"), 2) << r.summary;
    EXPECT_LT(field(r.summary, "list_trunk"), 400) << r.summary;
    EXPECT_EQ(field(r.summary, "deaths"), 0) << r.summary;
    fs::remove_all(dir);
}
