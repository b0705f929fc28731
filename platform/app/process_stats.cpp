#include "platform/app/process_stats.h"

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

namespace tl {

namespace {

// Set while the program starts up; the few milliseconds of loading before it are not seen.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

}  // namespace

double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        try {
            return std::stod(line.substr(6)) / 1024.0;  // "VmHWM:   123456 kB"
        } catch (const std::exception&) {
            break;
        }
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
#if defined(__APPLE__)
    return double(usage.ru_maxrss) / (1024.0 * 1024.0);  // bytes there
#else
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes
#endif
}

double secondsSinceProgramStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

}  // namespace tl
