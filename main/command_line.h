#pragma once
// The options of `trunkline`, parsed from argv. Parsing never exits: the caller prints
// the error and the usage.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trunkline {

// A moment on the device's clock and the UTC offset its local time is read at.
struct ClockStart {
    std::chrono::system_clock::time_point utc;
    std::chrono::seconds utcOffset{0};
};

struct CommandLine {
    std::string scene;  // empty: the first scene of the build list
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    int fps = 60;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    std::string prefsPath;  // empty: the XDG data directory
    int width = 1920;
    int height = 1080;
    bool sizeGiven = false;
    bool fullscreen = false;
    std::string ads = "finished";
    bool autoplay = false;
    std::string inputFile;
    bool summary = false;
    bool frameTimes = false;  // frame_us_p50 and frame_us_p99 in a headless summary too
    std::string screenshotPath;
    std::string fontPath;
    std::optional<ClockStart> clock;  // empty: the machine's clock and zone
    bool verbose = false;
    bool dev = false;        // developer tools in the scenes that have them
    bool testBuild = false;  // this run is a test build, whatever the settings asset says
    bool help = false;
    bool version = false;
    std::string shotsFolder;     // empty: the pictures folder's "Trunk Line"
    bool headlessStyle = false;  // browser only: drawn, but frames of the headless length
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace trunkline
