#pragma once
// A piece of sound: a name, a length, and (when it came from a file or from samples) the
// interleaved PCM samples in -1..1. Clips are shared between players with std::shared_ptr.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tl {

class AudioClip {
  public:
    // A clip of this length and no samples: plays (and ends) like any other, silently.
    static std::shared_ptr<AudioClip> makeSilent(const std::string& name, double seconds);
    // Interleaved samples (frames of `channels` values). nullptr with an error line when the
    // format makes no sense.
    static std::shared_ptr<AudioClip> fromSamples(const std::string& name,
                                                  std::vector<float> samples, int sampleRate,
                                                  int channels);
    // 16-bit PCM or 32-bit float WAV. nullptr with an error line when the file cannot be read.
    static std::shared_ptr<AudioClip> loadWav(const std::string& path);

    const std::string& name() const { return name_; }
    double length() const { return length_; }  // seconds
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    bool hasSamples() const { return !samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frameCount() const;

  private:
    AudioClip() = default;

    std::string name_;
    double length_ = 0;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<float> samples_;
};

}  // namespace tl
