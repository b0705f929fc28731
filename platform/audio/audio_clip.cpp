/*
 * Builds clips in three ways: silent ones with a length and no samples, ones made from float
 * samples, and ones decoded from WAV files. loadWav checks the header, walks the chunks for the
 * format and the data, converts the samples to float and hands them to fromSamples, so both routes
 * meet the same checks. Input refused by either gives an error line and nullptr. Once a clip is
 * returned, nothing here changes it.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace tl {

namespace {

// Compared with the size on disk before reading, because loadWav holds the whole file in memory
// and then a float copy of its samples.
constexpr std::uintmax_t kMaxWavBytes = 512u * 1024u * 1024u;
constexpr int kMaxChannels = 32;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian: bytes 34 12 (hex) give 0x1234 on a host of either byte order. The
// caller makes sure two bytes are there.
std::uint16_t readU16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more shifted
// by 24 would run into the sign bit.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Returns nullptr so that a failing check in loadWav can log and leave in one statement.
std::shared_ptr<AudioClip> wavError(const std::string& path, const std::string& reason) {
    logError("Audio clip '" + path + "' cannot be loaded: " + reason);
    return nullptr;
}

}  // namespace

// A frame is one sample per channel: 88200 samples in 2 channels are 44100 frames. A silent clip
// has 0 frames whatever its length.
std::size_t AudioClip::frameCount() const {
    return channels_ > 0 ? samples_.size() / std::size_t(channels_) : 0;
}

std::shared_ptr<AudioClip> AudioClip::makeSilent(const std::string& name, double seconds) {
    // The finite test comes along with the sign test because NaN < 0 is false and would pass.
    if (!std::isfinite(seconds) || seconds < 0) {
        logWarning("Silent audio clip '" + name + "' given a length of " + std::to_string(seconds) +
                   " s; it is 0 s long instead");
        seconds = 0;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = name;
    clip->length_ = seconds;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::string& name,
                                                  std::vector<float> samples, int sampleRate,
                                                  int channels) {
    // Has to come first: the modulo below divides by channels and the length by sampleRate.
    if (sampleRate <= 0 || channels <= 0 || channels > kMaxChannels) {
        logError("Audio clip '" + name + "' refused: " + std::to_string(channels) +
                 " channels at " + std::to_string(sampleRate) + " Hz is not a sound format");
        return nullptr;
    }
    if (samples.size() % std::size_t(channels) != 0) {
        logError("Audio clip '" + name + "' refused: " + std::to_string(samples.size()) +
                 " samples do not make whole frames of " + std::to_string(channels) + " channels");
        return nullptr;
    }
    std::size_t bad = 0;
    // Replaced here, once, so that the mixer can add samples without testing them; a single NaN
    // would otherwise spread to whatever it is summed with.
    for (float& v : samples) {
        if (!std::isfinite(v)) {
            v = 0;
            ++bad;
        }
    }
    if (bad > 0)
        logWarning("Audio clip '" + name + "': " + std::to_string(bad) +
                   " samples were not finite numbers and are silent");
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = name;
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->samples_ = std::move(samples);
    // Needs channels_ and samples_ in place, since frameCount() reads both. 22050 frames at 44100
    // Hz give 0.5 s.
    clip->length_ = double(clip->frameCount()) / double(sampleRate);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) return wavError(path, "the file cannot be read (" + ec.message() + ")");
    if (fileSize > kMaxWavBytes) return wavError(path, "the file is too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return wavError(path, "the file cannot be opened");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The header is 12 bytes: "RIFF", a 4-byte size that is not looked at, then "WAVE". The length
    // test guards both compares.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wavError(path, "it is not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t sampleRate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t at = 12;
    // Each chunk is a 4-byte id, a 4-byte size and the body. With a 16-byte format chunk first,
    // the next chunk starts at 12 + 8 + 16 = 36. Unknown chunks are stepped over, and the format
    // and data chunks may come in either order. The loop condition also keeps the subtraction for
    // `available` from wrapping below zero.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = readU32(chunk + 4);
        const std::size_t bodyAt = at + 8;
        const std::size_t available = bytes.size() - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15 of the body, so 16 bytes must really be
            // present.
            if (size < 16 || size > available) return wavError(path, "the format chunk is broken");
            const unsigned char* f = chunk + 8;
            format = readU16(f);
            channels = readU16(f + 2);
            sampleRate = readU32(f + 4);
            blockAlign = readU16(f + 12);
            bits = readU16(f + 14);
            // The extensible layout keeps the real format code in its sub-format id.
            if (format == kFormatExtensible && size >= 40) format = readU16(f + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
            if (size > available) {
                logWarning("Audio clip '" + path +
                           "': the data chunk is cut short; the clip "
                           "keeps what the file holds");
                // Without this cut the conversion loop would read past the end of `bytes`.
                dataSize = available;
            }
        }
        // This chunk claims everything up to the end of the file, so no further chunk can follow
        // it.
        if (size > available) break;
        at = bodyAt + size + (size & 1);  // chunks are padded to an even size
    }

    if (!haveFormat) return wavError(path, "the file has no format chunk");
    if (!data) return wavError(path, "the file has no data chunk");
    const bool pcm16 = format == kFormatPcm && bits == 16;
    const bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm16 && !float32)
        return wavError(path, "sample format " + std::to_string(format) + " with " +
                                  std::to_string(bits) +
                                  " bits is not supported (16-bit PCM and 32-bit float are)");
    if (channels == 0 || channels > kMaxChannels || sampleRate == 0)
        return wavError(path, std::to_string(channels) + " channels at " +
                                  std::to_string(sampleRate) + " Hz is not a sound format");
    const std::size_t bytesPerSample = bits / 8;
    // The loop below finds samples by bytesPerSample alone, which holds only for tightly packed
    // frames: 2 channels of 16 bits must give 4. Being nonzero here also makes the division below
    // valid.
    if (blockAlign != channels * bytesPerSample)
        return wavError(path, "the frame size does not match the channels and sample size");

    // Rounds down, so a partial last frame is dropped: 10 bytes in frames of 4 give 2 frames.
    const std::size_t frames = dataSize / blockAlign;
    std::vector<float> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        if (pcm16) {
            // The cast to a signed type restores negative values: 0xC000 becomes -16384, then
            // -0.5. Dividing by 32768 maps the lowest value to exactly -1 and the highest to just
            // under 1.
            samples[i] = float(std::int16_t(readU16(p))) / 32768.0f;
        } else {
            const std::uint32_t raw = readU32(p);
            float v;
            std::memcpy(&v, &raw, sizeof v);
            samples[i] = v;
        }
    }
    const std::string name = std::filesystem::path(path).stem().string();
    // A rate too large for int turns negative in the cast and is refused by fromSamples, which
    // logs its own line before the one below.
    auto clip = fromSamples(name, std::move(samples), int(sampleRate), int(channels));
    if (!clip) return wavError(path, "its samples could not be used");
    return clip;
}

}  // namespace tl
