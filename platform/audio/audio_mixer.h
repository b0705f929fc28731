#pragma once
// Mixes the voices the Audio system starts into interleaved float stereo at the device rate.
// The sound thread calls render() while the main thread starts, stops and changes voices, so
// every call takes the mixer's lock; render() neither allocates nor logs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"

namespace tl {

// What the mixer holds for one voice, copied out for tests and overlays.
struct VoiceSnapshot {
    VoiceId id = 0;
    std::string clipName;
    float volume = 0;
    bool loop = false;
    bool paused = false;
    bool ended = false;   // a clip that does not loop ran out; silent until stopped
    double position = 0;  // seconds into the clip, as far as the mixer has played it
};

class AudioMixer {
  public:
    explicit AudioMixer(int deviceRate);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int deviceRate() const { return deviceRate_; }

    // Starts (or restarts, for an id it already has) at voice.position, voice.effectiveVolume.
    void start(const AudioVoice& voice);
    void stop(VoiceId id);
    void setVolume(VoiceId id, float volume);
    void setVoicePaused(VoiceId id, bool paused);
    void setLoop(VoiceId id, bool loop);
    void setPaused(bool paused);  // every voice holds its place

    // Fills `frames` stereo frames (2 * frames floats), each sample clamped to -1..1.
    void render(float* out, std::size_t frames);

    std::vector<VoiceSnapshot> voices() const;
    float peakLevel() const;  // the largest magnitude in the last render
    std::uint64_t framesRendered() const;

  private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip;
        double frame = 0;  // position in clip frames, fractional between samples
        float volume = 0;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };

    Voice* find(VoiceId id);
    // Adds one voice into `out`; marks it ended when a clip that does not loop runs out.
    void mixVoice(Voice& voice, float* out, std::size_t frames) const;

    const int deviceRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float peak_ = 0;
    std::uint64_t framesRendered_ = 0;
};

}  // namespace tl
