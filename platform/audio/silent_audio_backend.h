#pragma once
// The headless backend: no sound, but it follows the voices it is told about so a test can
// check the system keeps a backend in step.
#include <vector>

#include "platform/audio/audio_backend.h"

namespace tl {

class SilentAudioBackend : public AudioBackend {
  public:
    SilentAudioBackend();
    std::string name() const override { return "silent"; }
    void start(const AudioVoice& voice) override;
    void stop(const AudioVoice& voice) override;
    void setVolume(const AudioVoice&) override {}
    void setVoicePaused(const AudioVoice&) override {}
    void setPaused(bool paused) override { paused_ = paused; }

    // In the order started; a list rather than a set, so a started voice allocates nothing
    // once the list has grown to the most voices at once.
    const std::vector<VoiceId>& liveVoices() const { return live_; }
    bool paused() const { return paused_; }

  private:
    std::vector<VoiceId> live_;
    bool paused_ = false;
};

}  // namespace tl
