#include "frontend/background_music.h"

void BackgroundMusic::onEnable() {
    Quarnel::SoundManager::MusicStatusChanged().add(this, &BackgroundMusic::musicStatusChanged);
}

void BackgroundMusic::onDisable() {
    Quarnel::SoundManager::MusicStatusChanged().remove(this, &BackgroundMusic::musicStatusChanged);
}

void BackgroundMusic::onStart() {
    startIfStopped();
}

void BackgroundMusic::musicStatusChanged(bool isOn) {
    if (isOn) startIfStopped();
}

// Paused music is the service's to resume; only a tune that never started is started here.
void BackgroundMusic::startIfStopped() {
    Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance();
    if (!sound || !music.clip) return;
    if (sound->musicState == Quarnel::SoundManager::PlayingState::Stopped) sound->PlayMusic(music);
}
