/*
 * Plays overlapping effects and a single music track through the audio player found on its own
 * object. The mute and music switches live in the preferences store and are read from there each
 * time, while musicState records what the track is doing. Mute only silences the player; the music
 * switch pauses the track and blocks new ones. With no player, counters, states and events still
 * change as usual.
 */
#include "services/sound_manager.h"

#include "frontend/character.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "runner/player_controller.h"

namespace Quarnel {

SoundManager* SoundManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

tl::Event<bool>& SoundManager::MuteStatusChanged() {
    return tl::classState<Statics>().muteStatusChanged;
}

tl::Event<bool>& SoundManager::MusicStatusChanged() {
    return tl::classState<Statics>().musicStatusChanged;
}

void SoundManager::onCreate() {
    // Sounds still playing and the music must carry over scene loads: the first one stays.
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

void SoundManager::onStart() {
    audioSource = get<tl::AudioPlayer>();
    if (!audioSource) tl::logError("Audio Source Missing!!!");
    SetMute(IsMuted());
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // The routine keeps this address across its wait, so the Sound must stay where it is until
    // then; growing animalSounds meanwhile could move its entries.
    startRoutine(CRPlaySound(&sound, autoScaleVolume, maxVolumeScale));
}

// Runs on the service's own object, so a sound started just before a scene load still
// releases its overlap slot afterwards.
tl::Routine SoundManager::CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    if (!sound->clip) {
        tl::logError("Sound has no clip to play");
        co_return;
    }
    // Over the limit the request is dropped, not queued.
    if (sound->simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    ++sound->simultaneousPlayCount;
    float volume = maxVolumeScale;
    // The count already includes this copy: with a scale of 1 the first plays at 1, the second at
    // 0.5, the third at 0.33.
    if (autoScaleVolume) volume = maxVolumeScale / float(sound->simultaneousPlayCount);
    // Without a player the copy is silent but still takes its slot for its usual time.
    if (tl::AudioPlayer* player = audioSource.get()) player->playOneShot(sound->clip, volume);
    // The slot is freed after 70% of the clip, so a 2-second sound holds it for 1.4 seconds.
    co_await tl::seconds(0.7 * sound->clip->length());
    --sound->simultaneousPlayCount;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    // A request made while music is off is not remembered: switching it on later resumes only a
    // paused track.
    if (IsMusicOff()) return;
    if (tl::AudioPlayer* player = audioSource.get()) {
        player->clip = music.clip;
        player->loop = loop;
        player->play();
    }
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // A stopped track must not become Paused, or ResumeMusic would take it up again.
    if (musicState != PlayingState::Playing) return;
    if (tl::AudioPlayer* player = audioSource.get()) player->pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    if (tl::AudioPlayer* player = audioSource.get()) player->unPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (tl::AudioPlayer* player = audioSource.get()) player->stop();
    musicState = PlayingState::Stopped;
}

bool SoundManager::IsMuted() const {
    return world().prefs().getInt(MUTE_PREF_KEY, UN_MUTED) == MUTED;
}

bool SoundManager::IsMusicOff() const {
    return world().prefs().getInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF;
}

void SoundManager::ToggleMute() {
    const bool wasMuted = IsMuted();
    world().prefs().setInt(MUTE_PREF_KEY, wasMuted ? UN_MUTED : MUTED);
    // Listeners run after the preference is stored but before the player changes, so IsMuted
    // already gives them the new value.
    if (!MuteStatusChanged().empty()) MuteStatusChanged().raise(!wasMuted);
    SetMute(!wasMuted);
}

// Turning music off pauses the track, so turning it on again goes on where it was.
void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        world().prefs().setInt(MUSIC_PREF_KEY, MUSIC_ON);
        if (musicState == PlayingState::Paused) ResumeMusic();
        if (!MusicStatusChanged().empty()) MusicStatusChanged().raise(true);
    } else {
        world().prefs().setInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) PauseMusic();
        if (!MusicStatusChanged().empty()) MusicStatusChanged().raise(false);
    }
}

void SoundManager::SetMute(bool isMuted) {
    if (tl::AudioPlayer* player = audioSource.get()) player->mute = isMuted;
}

// Returns a reference so that PlaySound counts overlaps on the stored sound, not on a copy. With
// no character or no matching entry, the first entry's sound serves.
SoundManager::Sound& SoundManager::getAnimalDeathSound(const PlayerController& playerController) {
    if (animalSounds.empty()) {
        if (!reportedNoAnimalSounds_) {
            tl::logError("Animal Sounds Missing!!!");
            reportedNoAnimalSounds_ = true;
        }
        // CRPlaySound rejects a sound without a clip, so the silent one gets its clip on first use
        // and keeps it.
        if (!silentSound_.clip) silentSound_.clip = tl::AudioClip::makeSilent("No Death Sound", 0);
        return silentSound_;
    }
    const Character* character = playerController.object().getInChildren<Character>();
    if (!character) {
        tl::logError("Character Missing!!!");
        return animalSounds.front().deathSound;
    }
    for (AnimalSounds& entry : animalSounds)
        if (entry.characterAnimal == character->characterAnimal) return entry.deathSound;
    return animalSounds.front().deathSound;
}

}  // namespace Quarnel
