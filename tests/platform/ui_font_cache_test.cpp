// Font files that cannot be read fall back with a line instead of stopping the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/font_cache.h"

namespace fs = std::filesystem;

namespace {

class FontFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("trunkline-fonts-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        token = tl::currentLog().subscribe([this](const tl::LogLine& line) {
            if (line.level == tl::LogLevel::Error) errors.push_back(line.message);
        });
    }
    void TearDown() override {
        tl::currentLog().unsubscribe(token);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> errors;
    tl::Log::Token token = 0;
};

}  // namespace

TEST_F(FontFiles, AFolderOrAnEmptyOrMissingFileFallsBackToTheBuiltInFont) {
    fs::create_directories(dir / "Folder.ttf");
    std::ofstream(dir / "Empty.ttf");
    for (const fs::path& path : {dir / "Folder.ttf", dir / "Empty.ttf", dir / "Missing.ttf", dir}) {
        SCOPED_TRACE(path.string());
        errors.clear();
        tl::FontCache fonts;
        fonts.setPath(path.string());
        fonts.require(20, false);
        EXPECT_FALSE(fonts.loaded());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    }
}

TEST_F(FontFiles, AFolderWhereTheBoldFileWouldBeLeavesTheRegularFace) {
    fs::copy_file(TRUNKLINE_DEFAULT_FONT, dir / "Face.ttf");
    fs::create_directories(dir / "Face-Bold.ttf");
    tl::FontCache fonts;
    fonts.setPath((dir / "Face.ttf").string());
    fonts.require(20, true);
    EXPECT_TRUE(fonts.loaded());
    EXPECT_TRUE(errors.empty());
}
