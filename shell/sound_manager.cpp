#include "shell/sound_manager.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

SoundManager* SoundManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void SoundManager::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<SoundManager>(*this);
}

void SoundManager::onStart() {
    tl::AudioPlayer& click = object().add<tl::AudioPlayer>();
    click.loop = false;
    click.playOnStart = false;
    click.clip = GameSettings::getButtonClickSound();
    buttonClickAudioSource = tl::Ref<tl::AudioPlayer>(click);

    tl::AudioPlayer& events = object().add<tl::AudioPlayer>();
    events.loop = false;
    events.playOnStart = false;
    eventAudioSource = tl::Ref<tl::AudioPlayer>(events);

    // Only 1 means on: the sound switch treats every other value as off too.
    const bool soundOn = world().prefs().getInt(PrefsConstants::SOUND_TOGGLE, 1) == 1;
    world().audio().setMasterVolume(soundOn ? 1.0f : 0.0f);
}

// A click while the last one still sounds starts it again from the beginning.
void SoundManager::playButtonClickSound() {
    tl::AudioPlayer* channel = buttonClickAudioSource.get();
    if (!channel) return;
    if (channel->isPlaying()) channel->stop();
    channel->clip = GameSettings::getButtonClickSound();
    if (channel->clip) channel->play();
}

void SoundManager::ButtonClickSound() {
    if (SoundManager* sound = Instance()) sound->playButtonClickSound();
}

void SoundManager::PlayClip(const std::shared_ptr<tl::AudioClip>& clip) {
    // Settings without this sound are fine: nothing plays.
    if (!clip) return;
    if (tl::AudioPlayer* channel = eventAudioSource.get()) channel->playOneShot(clip);
}

}  // namespace AdsPackage
