// trunkline_icon: draws the app's icon at the given sizes, as the desktop's icon theme keeps
// them: OUTDIR/<size>x<size>/apps/<ID>.png, and the scalable one, OUTDIR/scalable/apps/<ID>.svg.
//   trunkline_icon build/icons io.github.trunkline.TrunkLine 16 32 48 256
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "packaging/trunk_line_icon.h"
#include "platform/render/png_writer.h"

// Exits with 2 for bad arguments, 1 when drawing or writing fails and 0 when done. Sizes are
// handled in turn, so files written before a failure stay.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: trunkline_icon OUTDIR ID SIZE...\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::string id = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        // from_chars stops at the first character it can't use: "32px" reads as 32 with end at the
        // 'p', so end has to be checked as well as the error. The range of sizes is left to draw.
        if (error != std::errc() || end != text.data() + text.size()) {
            std::cerr << "trunkline_icon: bad size '" << text << "'\n";
            return 2;
        }
        const tl::Picture icon = packaging::TrunkLineIcon::draw(size);
        if (icon.empty()) return 1;
        const std::filesystem::path folder =
            outDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code made;
        // With an error_code a failure does not throw; the checks on the writes decide the
        // outcome.
        std::filesystem::create_directories(folder, made);
        if (!tl::writePng((folder / (id + ".png")).string(), icon)) return 1;
    }
    const std::filesystem::path scalable = outDir / "scalable" / "apps";
    std::error_code made;
    std::filesystem::create_directories(scalable, made);
    std::ofstream svg(scalable / (id + ".svg"), std::ios::trunc);
    svg << packaging::TrunkLineIcon::svg();
    // A stream keeps its failed state, so this one test covers opening, writing and flushing.
    if (!svg.flush()) {
        std::cerr << "trunkline_icon: cannot write " << (scalable / (id + ".svg")).string() << "\n";
        return 1;
    }
    return 0;
}
