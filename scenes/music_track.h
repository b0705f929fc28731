#pragma once
// The runner's background tune, synthesised by the game: a calm, looping pentatonic melody
// over a soft bass, quiet enough to sit under the effects. Made once per process.
#include <memory>

#include "platform/audio/audio_clip.h"

namespace scenes {

const std::shared_ptr<tl::AudioClip>& musicTrack();

}  // namespace scenes
