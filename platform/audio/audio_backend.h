#pragma once
// Where voices become sound. The Audio system owns the model (voices, positions, volumes)
// and tells the backend about every change; a backend only mixes.
#include <string>

#include "platform/audio/audio_voice.h"

namespace tl {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // The voice starts at voice.position with voice.effectiveVolume.
    virtual void start(const AudioVoice& voice) = 0;
    virtual void stop(const AudioVoice& voice) = 0;
    virtual void setVolume(const AudioVoice& voice) = 0;       // reads voice.effectiveVolume
    virtual void setVoicePaused(const AudioVoice& voice) = 0;  // reads voice.paused
    virtual void setLoop(const AudioVoice&) {}                 // reads voice.loop
    virtual void setPaused(bool paused) = 0;                   // everything
};

}  // namespace tl
