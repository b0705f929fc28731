// Audio clips: silent clips, clips from samples, and WAV files good and bad.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fs = std::filesystem;
using namespace tl;

namespace {

using Bytes = std::vector<unsigned char>;

// WAV numbers are little-endian. Writing the low byte first by shifting gives the same file on any
// host: 0x1234 becomes 34 12.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
// Writes exactly four characters and no terminator, so a tag must have at least four; that is why
// "fmt " carries a trailing space.
void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Builds one RIFF chunk: tag, size, body. Passing declaredSize makes the header disagree with the
// body, for files that are cut short. UINT32_MAX means "use the real size", so that value itself
// cannot be declared.
Bytes chunk(const char* tag, const Bytes& body, std::uint32_t declaredSize = UINT32_MAX) {
    Bytes b;
    putTag(b, tag);
    put32(b, declaredSize == UINT32_MAX ? std::uint32_t(body.size()) : declaredSize);
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. The pad byte is not part of the declared size: a 3-byte
    // body declares 3 but takes up 4.
    if (body.size() % 2) b.push_back(0);
    return b;
}

// The 16-byte basic format body, in file order. Both derived fields follow from the arguments, so
// a case with zero channels or a zero rate stays consistent in itself.
Bytes fmtBody(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
              std::uint16_t bits) {
    Bytes b;
    put16(b, format);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second: 8000 Hz, 2 channels and 16 bits give 32000. The next field is bytes per
    // frame, 4 for the same format.
    put32(b, rate * channels * bits / 8);
    put16(b, std::uint16_t(channels * bits / 8));
    put16(b, bits);
    return b;
}

Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    putTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putTag(b, "RIFF");
    // The outer size counts the WAVE tag and the chunks, but not the eight bytes of the RIFF tag
    // and this size field.
    put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes pcm16(const std::vector<std::int16_t>& values) {
    Bytes b;
    // The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is stored as 00 80.
    for (std::int16_t v : values) put16(b, std::uint16_t(v));
    return b;
}

Bytes float32(const std::vector<float>& values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t raw;
        // Copies the bits of the float; reading it through a casted pointer would break the
        // aliasing rules.
        std::memcpy(&raw, &v, 4);
        put32(b, raw);
    }
    return b;
}

// Gives each test its own temporary folder and a quiet World whose log can be searched.
class AudioClipFiles : public ::testing::Test {
  protected:
    AudioClipFiles() {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and the string
        // then holds the real folder name. If it fails, dir_ stays empty and the destructor
        // removes nothing.
        std::string pattern = (fs::path(testing::TempDir()) / "clips-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~AudioClipFiles() override {
        // The error_code overload keeps a failed clean-up from throwing out of a destructor.
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (fs::path(dir_) / name).string();
        // Binary mode stops any newline translation. The temporary stream closes at the end of the
        // statement, so the file is complete when the path is returned; an existing file of the
        // same name is replaced.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Filters by path because the log also holds the lines of earlier cases in the same test.
    int errorsAbout(const std::string& path) {
        int n = 0;
        for (const LogLine& l : w.log().recent())
            if (l.level == LogLevel::Error && l.message.find(path) != std::string::npos) ++n;
        return n;
    }

    // The clip functions are not handed a log, yet their messages turn up in this world's log, so
    // it must be alive before a clip is loaded.
    World w{WorldOptions::quiet()};
    std::string dir_;
};

}  // namespace

TEST_F(AudioClipFiles, Reads16BitPcmStereo) {
    // An odd-sized chunk before the data checks that padding and unknown chunks are skipped.
    const std::string path =
        write("jump.wav", riff({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("LIST", {1, 2, 3}),
                                chunk("data", pcm16({0, 16384, -32768, 32767, -16384, 8192}))}));
    auto clip = AudioClip::loadWav(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "jump");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 8000);
    // Six samples in two channels make three frames, and length is counted in frames: 3 / 8000
    // seconds.
    EXPECT_EQ(clip->frameCount(), 3u);
    EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 8000.0);
    // Samples are divided by 32768, so 16384 becomes 0.5 and -32768 exactly -1, while 32767 stays
    // just under 1.
    const std::vector<float> expected = {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, -0.5f, 0.25f};
    EXPECT_EQ(clip->samples(), expected);
}

TEST_F(AudioClipFiles, ReadsFloatWavPlainAndExtensible) {
    const std::vector<float> values = {0.25f, -0.75f, 1.0f, 0.0f};
    // 0xFFFE marks the extensible layout, where the real encoding is given by the sub-format
    // further on. The extension adds 2 + 4 + 2 + 14 = 22 bytes, matching the size written first.
    Bytes extensible = fmtBody(0xFFFE, 1, 22050, 32);
    put16(extensible, 22);  // extension size
    put16(extensible, 32);  // valid bits
    put32(extensible, 4);   // channel mask
    put16(extensible, 3);   // sub-format: IEEE float, then the rest of the id
    for (int i = 0; i < 14; ++i) extensible.push_back(0);
    for (const Bytes& fmt : {fmtBody(3, 1, 22050, 32), extensible}) {
        const std::string path =
            write("tone.wav", riff({chunk("fmt ", fmt), chunk("data", float32(values))}));
        auto clip = AudioClip::loadWav(path);
        ASSERT_NE(clip, nullptr);
        // Compared exactly, because float samples need no scaling on the way in.
        EXPECT_EQ(clip->samples(), values);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 22050.0);
    }
}

TEST_F(AudioClipFiles, CutShortDataKeepsWhatIsThereWithAWarning) {
    // The header promises 400 bytes but only six follow. Six bytes of 16-bit mono are the three
    // frames expected below.
    Bytes data = chunk("data", pcm16({100, 200, 300}), 400);
    const std::string path =
        write("cut.wav", riff({chunk("fmt ", fmtBody(1, 1, 44100, 16)), data}));
    auto clip = AudioClip::loadWav(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 3u);
    bool warned = false;
    for (const LogLine& l : w.log().recent())
        warned |= l.level == LogLevel::Warning && l.message.find("cut short") != std::string::npos;
    EXPECT_TRUE(warned);
}

// Each bad file must give null and exactly one Error naming its path: silence would hide the
// cause, and several lines would report one problem more than once.
TEST_F(AudioClipFiles, BadFilesGiveNullAndOneErrorLine) {
    const Bytes goodFmt = chunk("fmt ", fmtBody(1, 1, 44100, 16));
    const Bytes goodData = chunk("data", pcm16({1, 2}));
    Bytes notWave = riff({goodFmt, goodData});
    // Offset 8 is just past the RIFF tag and the size, where the WAVE tag sits. The chunks stay
    // valid, so only that tag can cause the refusal.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"not-wave", notWave},
        {"no-format", riff({goodData})},
        {"no-data", riff({goodFmt})},
        {"short-format", riff({chunk("fmt ", {1, 0, 1, 0}), goodData})},
        {"format-past-end", riff({chunk("fmt ", fmtBody(1, 1, 44100, 16), 5000)})},
        {"8-bit", riff({chunk("fmt ", fmtBody(1, 1, 44100, 8)), goodData})},
        {"24-bit", riff({chunk("fmt ", fmtBody(1, 1, 44100, 24)), goodData})},
        {"no-channels", riff({chunk("fmt ", fmtBody(1, 0, 44100, 16)), goodData})},
        {"no-rate", riff({chunk("fmt ", fmtBody(1, 1, 0, 16)), goodData})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(std::string(c.name) + ".wav", c.bytes);
        EXPECT_EQ(AudioClip::loadWav(path), nullptr);
        EXPECT_EQ(errorsAbout(path), 1);
    }
    const std::string missing = (fs::path(dir_) / "missing.wav").string();
    EXPECT_EQ(AudioClip::loadWav(missing), nullptr);
    EXPECT_EQ(errorsAbout(missing), 1);
    EXPECT_EQ(AudioClip::loadWav(dir_), nullptr);  // a directory
}

// A silent clip takes up time without holding sample data, so its length comes from the argument
// and not from a frame count.
TEST(AudioClips, SilentClipHasALengthAndNoSamples) {
    World w{WorldOptions::quiet()};
    auto clip = AudioClip::makeSilent("pause", 2.5);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "pause");
    EXPECT_EQ(clip->length(), 2.5);
    EXPECT_FALSE(clip->hasSamples());

    // A negative, NaN or infinite length gives a usable clip of length 0, not null, so callers of
    // makeSilent need no extra check for these.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        auto c = AudioClip::makeSilent("bad", bad);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->length(), 0.0);
    }
}

TEST(AudioClips, ClipFromSamplesChecksItsFormat) {
    World w{WorldOptions::quiet()};
    // Arguments after the samples are rate, then channels: four samples in two channels are two
    // frames, and at 4 Hz they last 0.5 seconds.
    auto clip = AudioClip::fromSamples("beep", {0.1f, 0.2f, 0.3f, 0.4f}, 4, 2);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 2u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);

    // Three samples cannot fill whole stereo frames, so the clip is refused, not rounded down.
    EXPECT_EQ(AudioClip::fromSamples("odd", {0.1f, 0.2f, 0.3f}, 44100, 2), nullptr);
    EXPECT_EQ(AudioClip::fromSamples("rate", {0.1f}, 0, 1), nullptr);
    EXPECT_EQ(AudioClip::fromSamples("channels", {0.1f}, 44100, 0), nullptr);
    int errors = 0;
    for (const LogLine& l : w.log().recent()) errors += l.level == LogLevel::Error;
    // One Error per refusal and none for the valid clip; the world is new to this test, so no
    // other lines are counted.
    EXPECT_EQ(errors, 3);

    // Samples that are not numbers become silence rather than poisoning a mixer.
    auto cleaned =
        AudioClip::fromSamples("nan", {std::numeric_limits<float>::quiet_NaN(), 0.5f}, 44100, 1);
    ASSERT_NE(cleaned, nullptr);
    EXPECT_EQ(cleaned->samples(), (std::vector<float>{0.0f, 0.5f}));
}
