// The command-line parser on any arguments (the input split at NUL bytes): an error or a
// set of options that a run can use, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const trunkline::ParseResult r = trunkline::parseCommandLine(args);
    if (r.error.size() > 400) std::abort();  // a bad value is quoted short, escapes included
    if (r.error.empty()) {
        const trunkline::CommandLine& o = r.options;
        if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds < 0)) std::abort();
        if (o.seconds && *o.seconds * o.fps > 1e15) std::abort();  // frames must be countable
        if (o.frames && *o.frames < 0) std::abort();
    }
    return 0;
}
