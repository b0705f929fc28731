// The input-script parser on any text: it either parses or names a line, never crashes, and
// every name a line refers to is in the script's name list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const trunkline::ScriptParse r = trunkline::parseInputScript(text);
    if (!r.error.empty() && !r.lines.empty()) std::abort();
    if (r.error.size() > 400) std::abort();  // a bad token is quoted short
    for (const trunkline::ScriptLine& line : r.lines) {
        if (line.name >= r.names.size() || line.waitFor >= r.names.size()) std::abort();
    }
    return 0;
}
