// Parsing a long input script: time per line, and the memory its parsed form holds.
#include <benchmark/benchmark.h>

#include <string>

#include "main/input_script.h"

static void BM_ParseInputScript(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += i % 3 == 0   ? "@1 tap 10 20\n"
                : i % 3 == 1 ? "?PauseButton click PauseButton\n"
                             : "+0.5 key Escape\n";
    }
    std::size_t heldBytes = 0;
    for (auto _ : state) {
        const trunkline::ScriptParse r = trunkline::parseInputScript(text);
        heldBytes = r.lines.capacity() * sizeof(trunkline::ScriptLine);
        for (const std::string& name : r.names) heldBytes += sizeof name + name.capacity();
        benchmark::DoNotOptimize(r.lines.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The goal: the parsed form stays within a few times the script's own size.
    state.counters["held_bytes_per_line"] = double(heldBytes) / double(state.range(0));
    state.counters["script_bytes_per_line"] = double(text.size()) / double(state.range(0));
}
BENCHMARK(BM_ParseInputScript)->Arg(100000);
