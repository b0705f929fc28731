// Font files that cannot be read fall back with a line instead of stopping the program; the
// atlases of the sizes.
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Each size has an atlas of its own with the glyph sets its texts use: text must still measure
// what a size baked whole measures, and a size must get new glyphs without the others moving.
namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The width of the text in a font of that one size baked with every glyph UI labels use.
float wholeAtlasWidth(float pixels, bool bold, const std::string& text) {
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E,
                                     0x20AC, 0x20AC, 0x2190, 0x2193, 0};
    ImFontAtlas atlas;
    ImFontConfig config;
    config.OversampleH = 2;
    ImFont* font = atlas.AddFontFromFileTTF(bold ? kBoldFont : TRUNKLINE_DEFAULT_FONT, pixels,
                                            &config, ranges);
    if (!font || !atlas.Build()) return -1;
    return font->CalcTextSizeA(pixels, FLT_MAX, 0, text.c_str()).x;
}

float cacheWidth(const tl::FontCache& fonts, float pixels, bool bold, const std::string& text) {
    const tl::FontCache::Face face = fonts.face(pixels, bold);
    if (!face.font) return -2;
    return face.font->CalcTextSizeA(pixels, FLT_MAX, 0, text.c_str()).x;
}

}  // namespace

TEST(FontCacheAtlases, TextMeasuresAsInAnAtlasOfEveryGlyph) {
    struct Case {
        float pixels;
        bool bold;
        std::string text;
    };
    const Case cases[] = {
        {20, false, "Drive through the three orange gates,"},
        {45, true, "TRUNK LINE"},
        {93, true, "0 / 3"},
        {27, false, "Claim your welcome bonus of 500 coins"},
        {43, true, "Go \u2192 \xe2\x80\x94 caf\xc3\xa9"},
        {14, false, "01:15 HURRY!"},
    };
    tl::FontCache fonts;
    for (const Case& c : cases) fonts.require(c.pixels, c.bold, c.text);
    ASSERT_TRUE(fonts.rebuild());
    ASSERT_TRUE(fonts.loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float expected = wholeAtlasWidth(c.pixels, c.bold, c.text);
        ASSERT_GT(expected, 0);
        EXPECT_NEAR(cacheWidth(fonts, c.pixels, c.bold, c.text), expected, 0.01f);
        EXPECT_FALSE(fonts.face(c.pixels, c.bold).fakeBold);
    }
}

TEST(FontCacheAtlases, ASizeGetsTheGlyphsOfANewTextAndTheOthersStayAsTheyAre) {
    tl::FontCache fonts;
    fonts.require(40, false, "GO");
    fonts.require(20, false, "go");
    ASSERT_TRUE(fonts.rebuild());
    std::vector<ImFontAtlas*> fresh = fonts.takeNewAtlases();
    ASSERT_EQ(fresh.size(), 2u);
    // What the painter does: a texture each, the pixels let go.
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        fresh[i]->SetTexID(reinterpret_cast<ImTextureID>(std::uintptr_t(7 + i)));
        fresh[i]->ClearTexData();
    }
    EXPECT_EQ(fonts.cpuAtlasBytes(), 0u);  // nor the font file copied into each atlas
    ImFont* const small = fonts.face(20, false).font;
    const ImFont* big = fonts.face(40, false).font;
    EXPECT_NE(big->FindGlyphNoFallback('O'), nullptr);
    EXPECT_NE(big->FindGlyphNoFallback('?'), nullptr);  // what ImGui shows for a missing one
    EXPECT_EQ(big->FindGlyphNoFallback('o'), nullptr);  // capitals only, so far

    fonts.require(40, false, "GO");  // nothing new
    EXPECT_FALSE(fonts.rebuild());

    fonts.require(40, false, "Go \u2192");
    ASSERT_TRUE(fonts.rebuild());
    fresh = fonts.takeNewAtlases();
    ASSERT_EQ(fresh.size(), 1u);  // that size alone is baked again
    EXPECT_EQ(fonts.takeRetiredTextures(), std::vector<unsigned int>{7});
    big = fonts.face(40, false).font;
    EXPECT_EQ(big->ContainerAtlas, fresh[0]);
    EXPECT_NE(big->FindGlyphNoFallback('o'), nullptr);
    EXPECT_NE(big->FindGlyphNoFallback(0x2192), nullptr);
    EXPECT_NE(big->FindGlyphNoFallback('O'), nullptr);  // what it had stays
    EXPECT_EQ(fonts.face(20, false).font, small);
    EXPECT_GT(fonts.cpuAtlasBytes(), 0u);  // the new pixels wait for their upload
}

TEST(FontCacheAtlases, PastTheLastSizeTheNearestGetsTheGlyphsOfTheText) {
    tl::FontCache fonts;
    for (int px = 10; px < 42; ++px) fonts.require(float(px), false, "123");  // 32 sizes: full
    ASSERT_TRUE(fonts.rebuild());
    ASSERT_EQ(fonts.atlasCount(), 32);
    fonts.require(60, false, "Go");  // no room: drawn with the 41 px face
    ASSERT_TRUE(fonts.rebuild());
    EXPECT_EQ(fonts.atlasCount(), 32);
    const ImFont* nearest = fonts.face(60, false).font;
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest, fonts.face(41, false).font);
    EXPECT_NE(nearest->FindGlyphNoFallback('G'), nullptr);
    EXPECT_NE(nearest->FindGlyphNoFallback('o'), nullptr);
}
