#pragma once
// The game's sound clips, synthesised by the game itself (no recorded files): short, clean
// tones and noises shaped by envelopes. Made once per process and shared; building the bank
// also registers its clips by name in tl::ClipLibrary, where settings assets find them.
#include <memory>

#include "frontend/character_animal.h"
#include "platform/audio/audio_clip.h"

namespace scenes {

struct SoundBank {
    std::shared_ptr<tl::AudioClip> button;
    std::shared_ptr<tl::AudioClip> coin;
    std::shared_ptr<tl::AudioClip> rotateTrunk;
    std::shared_ptr<tl::AudioClip> hitTrunk;
    std::shared_ptr<tl::AudioClip> gameOver;
    std::shared_ptr<tl::AudioClip> tick;
    std::shared_ptr<tl::AudioClip> rewarded;
    std::shared_ptr<tl::AudioClip> turnFlip;  // the runner's turning direction reverses
    std::shared_ptr<tl::AudioClip> success;   // the shell's level won
    std::shared_ptr<tl::AudioClip> failure;   // the shell's level lost, not enough coins
    std::shared_ptr<tl::AudioClip> death[9];  // by CharacterAnimal

    static const SoundBank& get();
};

}  // namespace scenes
