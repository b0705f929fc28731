#pragma once
// Helpers shared by the shell's tests: a private resource folder for settings assets, and
// counting log lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace shelltest {

// While alive, settings assets come from an empty temporary folder; the default folder
// and an empty asset cache come back afterwards.
class TempResources {
  public:
    TempResources() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "shell-resources-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        dir_ = pattern;
        tl::Assets::setResourceDir(dir_.string());
        tl::Assets::clearCache();
    }
    ~TempResources() {
        tl::Assets::setResourceDir("");
        tl::Assets::clearCache();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    void write(const std::string& resourceName, const std::string& json) const {
        std::ofstream(dir_ / (resourceName + ".json")) << json;
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

inline int countLines(tl::World& w, const std::string& message) {
    const auto& lines = w.log().recent();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const tl::LogLine& l) { return l.message == message; }));
}

inline int countLinesContaining(tl::World& w, tl::LogLevel level, const std::string& part) {
    const auto& lines = w.log().recent();
    return int(std::count_if(lines.begin(), lines.end(), [&](const tl::LogLine& l) {
        return l.level == level && l.message.find(part) != std::string::npos;
    }));
}

}  // namespace shelltest
