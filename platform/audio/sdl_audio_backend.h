#pragma once
// Real sound through SDL: the voices go to an AudioMixer that SDL's audio thread pulls from.
// Without an audio device (SDL cannot start its audio or open one) the backend says so once in
// the log and stays silent: voices are still followed, nothing is heard. Opening a device can
// take a tenth of a second, so the window opens it on a thread of its own.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_mixer.h"

namespace tl {

class Audio;

class SdlAudioBackend : public AudioBackend {
  public:
    SdlAudioBackend();  // opens the default output device, or logs why it cannot
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens a device and makes it the backend of `audio`. False, with the silent backend left
    // in place, when there is no device.
    static bool install(Audio& audio);
    // The same off the calling thread: a worker opens the device and `audio` takes it at its
    // first update after that (see Audio::setBackendWhenReady). Nothing else may start or stop
    // SDL subsystems meanwhile.
    static void installInBackground(Audio& audio);

    bool isOpen() const;
    int deviceRate() const;

    std::string name() const override { return "sdl"; }
    void start(const AudioVoice& voice) override;
    void stop(const AudioVoice& voice) override;
    void setVolume(const AudioVoice& voice) override;
    void setVoicePaused(const AudioVoice& voice) override;
    void setLoop(const AudioVoice& voice) override;
    void setPaused(bool paused) override;

    // What the mixer holds and how loud its last buffer was, for tests and overlays.
    std::vector<VoiceSnapshot> voices() const;
    float peakLevel() const;
    std::uint64_t framesRendered() const;

  private:
    // Opens the device; without one, the reason goes to `failure` when given, else the log.
    explicit SdlAudioBackend(std::string* failure);
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace tl
