#pragma once
// One sound playing: the main clip of a player or one of its one-shots.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"

namespace tl {

using VoiceId = std::uint64_t;  // 0: no voice

// Voices heard at once that lists of voices have room for from the start.
constexpr std::size_t kVoiceRoom = 16;

struct AudioVoice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    Handle owner;  // the AudioPlayer that started it
    bool oneShot = false;
    bool loop = false;
    float volumeScale = 1;      // the one-shot's scale; 1 for a main clip
    float effectiveVolume = 1;  // player volume * scale * master volume; 0 when muted
    bool muted = false;
    bool paused = false;  // by its player; the global pause is Audio::paused()
    double position = 0;  // seconds into the clip
    bool startedThisFrame = false;
};

}  // namespace tl
