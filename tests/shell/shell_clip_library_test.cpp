// Sound clips by name: registered clips, clips read from the resource folder, and names
// that are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/core/world.h"
#include "tests/shell/shell_test_support.h"

namespace {

// A mono 16-bit PCM WAV file of `frames` samples at 8000 Hz.
void writeWav(const std::filesystem::path& path, int frames) {
    // WAV numbers are stored lowest byte first. Shifting the bytes out one by one gives that order
    // on any machine.
    auto u32 = [](std::ofstream& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::ofstream& o, std::uint16_t v) {
        o.put(char(v & 0xFF));
        o.put(char(v >> 8));
    };
    // Binary mode matters, as text mode on some platforms would expand every byte that looks like
    // a line break.
    std::ofstream o(path, std::ios::binary);
    // Two bytes per sample, so 4000 frames make 8000 bytes.
    const std::uint32_t data = std::uint32_t(frames) * 2;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, 8000);
    u32(o, 8000 * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    // The conversion wraps -1000 to 64536, the same 16 bits in two's complement, so the samples
    // alternate between -1000 and 1000.
    for (int i = 0; i < frames; ++i) u16(o, std::uint16_t(i % 2 ? 1000 : -1000));
}

}  // namespace

TEST(ShellClipLibrary, RegisteredClipsAreFoundByName) {
    tl::World w;
    auto clip = tl::AudioClip::makeSilent("bell", 0.2);
    tl::ClipLibrary::add("shell-test-bell", clip);
    EXPECT_TRUE(tl::ClipLibrary::contains("shell-test-bell"));
    EXPECT_EQ(tl::ClipLibrary::find("shell-test-bell"), clip);
    // Has the same inner name and length as the first clip, so only comparing pointers can tell
    // which of the two is registered.
    auto other = tl::AudioClip::makeSilent("bell", 0.2);
    tl::ClipLibrary::add("shell-test-bell", other);
    EXPECT_EQ(tl::ClipLibrary::find("shell-test-bell"), other) << "a later clip replaces it";
    // The library is reached through static calls rather than through w, so each test takes its
    // own names out again.
    tl::ClipLibrary::remove("shell-test-bell");
    EXPECT_FALSE(tl::ClipLibrary::contains("shell-test-bell"));
}

TEST(ShellClipLibrary, AnUnregisteredNameIsReadFromTheResourceFolderOnce) {
    shelltest::TempResources resources;
    writeWav(resources.dir() / "shell-test-drum.wav", 4000);
    tl::World w;
    auto drum = tl::ClipLibrary::find("shell-test-drum");
    ASSERT_NE(drum, nullptr);
    // 4000 samples at 8000 a second last half a second.
    EXPECT_NEAR(drum->length(), 0.5, 1e-6);
    EXPECT_EQ(tl::ClipLibrary::find("shell-test-drum"), drum) << "the same clip object each time";
    tl::ClipLibrary::remove("shell-test-drum");
}

TEST(ShellClipLibrary, UnknownAndUnsafeNamesGiveNoClipAndOneLine) {
    shelltest::TempResources resources;
    // A file one folder up, which no name may reach.
    writeWav(resources.dir().parent_path() / "shell-test-outside.wav", 10);
    tl::World w(tl::WorldOptions::quiet());
    struct Case {
        std::string name;
        tl::LogLevel level;
    };
    // A well-formed name with no clip behind it earns only a warning. Names with a path separator
    // or a control character, and the empty name, are errors.
    const Case cases[] = {{"shell-test-nothing", tl::LogLevel::Warning},
                          {"../shell-test-outside", tl::LogLevel::Error},
                          {"sub/shell-test-drum", tl::LogLevel::Error},
                          {"", tl::LogLevel::Error},
                          {"bad\nname", tl::LogLevel::Error}};
    for (const Case& c : cases) {
        w.log().clearRecent();
        EXPECT_EQ(tl::ClipLibrary::find(c.name), nullptr) << c.name;
        // Asserted, because the next line reads the first entry.
        ASSERT_EQ(w.log().recent().size(), 1u) << c.name;
        EXPECT_EQ(w.log().recent()[0].level, c.level) << c.name;
    }
    // This file lies outside the resource folder itself, so the test deletes it.
    std::filesystem::remove(resources.dir().parent_path() / "shell-test-outside.wav");
}

TEST(ShellClipLibrary, NothingIsRegisteredWithoutANameOrAClip) {
    tl::World w(tl::WorldOptions::quiet());
    tl::ClipLibrary::add("", tl::AudioClip::makeSilent("x", 0.1));
    tl::ClipLibrary::add("shell-test-empty", nullptr);
    EXPECT_FALSE(tl::ClipLibrary::contains(""));
    EXPECT_FALSE(tl::ClipLibrary::contains("shell-test-empty"));
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "clips: refusing"), 2);
}
