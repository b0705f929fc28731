#include "platform/audio/silent_audio_backend.h"

namespace tl {

void SilentAudioBackend::start(const AudioVoice& voice) {
    live_.insert(voice.id);
}

void SilentAudioBackend::stop(const AudioVoice& voice) {
    live_.erase(voice.id);
}

}  // namespace tl
