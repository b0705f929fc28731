#pragma once
// A scratch folder of the fuzz process's own, emptied between inputs, for the targets that
// must hand their input over as a file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        const auto path = base / ("trunkline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, ec);
        return path;
    }();
    return folder;
}

inline void emptyScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline void writeFile(const std::filesystem::path& path, const std::uint8_t* data,
                      std::size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzsupport
