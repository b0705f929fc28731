#pragma once
// The runner's sound effects and one music track, through one audio player, with persistent
// mute and music switches, an overlap limit per sound and the death sound of each animal.
// The first live instance survives scene loads; later copies remove themselves.
#include <memory>
#include <vector>

#include "frontend/character_animal.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

class PlayerController;
namespace tl {
class AudioPlayer;
}

namespace Quarnel {

class SoundManager : public tl::ComponentOf<SoundManager> {
  public:
    struct Sound {
        std::shared_ptr<tl::AudioClip> clip;
        int simultaneousPlayCount = 0;
    };
    struct AnimalSounds {
        CharacterAnimal characterAnimal = CharacterAnimal::Stag;
        Sound deathSound;
    };
    enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

    struct Statics {
        tl::Ref<SoundManager> instance;
        tl::Event<bool> muteStatusChanged;
        tl::Event<bool> musicStatusChanged;
    };
    static SoundManager* Instance();
    static tl::Event<bool>& MuteStatusChanged();
    static tl::Event<bool>& MusicStatusChanged();

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    int maxSimultaneousSounds = 7;
    Sound button;
    Sound coin;
    Sound rotateTrunk;
    Sound hitTrunk;
    Sound gameOver;
    Sound tick;
    Sound rewarded;
    Sound turnFlip;  // the turning direction has just reversed
    std::vector<AnimalSounds> animalSounds;
    tl::Ref<tl::AudioPlayer> audioSource;
    PlayingState musicState = PlayingState::Stopped;

    // Sounds are passed by reference: their overlap counters live in this service.
    void PlaySound(Sound& sound, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayMusic(Sound& music, bool loop = true);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMuted() const;
    bool IsMusicOff() const;
    void ToggleMute();
    void ToggleMusic();
    Sound& getAnimalDeathSound(const PlayerController& playerController);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    tl::Routine CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale);
    void SetMute(bool isMuted);

    // Handed out when no death sound is configured, so the death handler still has one.
    Sound silentSound_;
    bool reportedNoAnimalSounds_ = false;
};

}  // namespace Quarnel
