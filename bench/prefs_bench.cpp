// A change of one preference while the game runs: its own transaction in the file before
// setInt returns, as a new best score or a coin is written mid-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/prefs_store.h"

namespace {

std::filesystem::path freshFolder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("trunkline-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

static void BM_PrefsSetInt(benchmark::State& state) {
    const auto folder = freshFolder();
    {
        tl::PrefsStore store;
        if (!store.open((folder / "prefs.sqlite3").string())) {
            state.SkipWithError("the store did not open a file");
            return;
        }
        // Keys as the game has them, so the table is not trivially small.
        for (int i = 0; i < 40; ++i) store.setInt("Key" + std::to_string(i), i);
        const std::string key = "HIGHSCORE";
        int value = 0;
        for (auto _ : state) store.setInt(key, ++value);
        state.counters["queued"] = double(store.queuedWrites());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);
