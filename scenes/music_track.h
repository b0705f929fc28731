#pragma once
// The runner's background tune, synthesised by the game: a calm, looping pentatonic melody
// over a soft bass, quiet enough to sit under the effects. Made once per process, on a thread
// of its own from the first call of either function: started early, it is ready by the time
// a scene asks for it and costs no frame.
#include <memory>

#include "platform/audio/audio_clip.h"

namespace scenes {

void prepareMusicTrack();
// Waits for the synthesis if it is still running.
const std::shared_ptr<tl::AudioClip>& musicTrack();

}  // namespace scenes
