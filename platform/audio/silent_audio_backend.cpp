/*
 * Tracks which voices are live as a list of ids in start order: starting a listed id again adds
 * nothing, and stopping an unlisted one is harmless.
 */
#include "platform/audio/silent_audio_backend.h"

#include <algorithm>

namespace tl {

SilentAudioBackend::SilentAudioBackend() {
    live_.reserve(kVoiceRoom);
}

void SilentAudioBackend::start(const AudioVoice& voice) {
    if (std::find(live_.begin(), live_.end(), voice.id) == live_.end()) live_.push_back(voice.id);
}

void SilentAudioBackend::stop(const AudioVoice& voice) {
    std::erase(live_, voice.id);
}

}  // namespace tl
