/*
 * Turns calls and component hooks into voices of the world's Audio, holding ids and no sound
 * state. One id is for the main clip, a list is for the one-shots, and pause, unPause and stop run
 * over both. A voice may be gone from Audio while its id is still kept here, so queries look the
 * id up again and treat a missing voice as not playing.
 */
#include "platform/audio/audio_player.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tl {

namespace {
// One-shots of one player heard at once; room for them is made with the player, so that a
// sound in the middle of play allocates nothing.
constexpr std::size_t kOneShotRoom = 8;
}  // namespace

AudioPlayer::AudioPlayer() {
    oneShots_.reserve(kOneShotRoom);
}

// The voice ids are left out on purpose: with them, stopping the copy would stop the original's
// sounds. The room is reserved again because a new vector starts without it.
AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : ComponentOf<AudioPlayer>(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      volume(other.volume),
      playOnStart(other.playOnStart) {
    oneShots_.reserve(kOneShotRoom);
}

bool AudioPlayer::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    logWarning(std::string("Audio player on '") + object().name() + "' cannot " + what +
               ": it is disabled or inactive");
    return false;
}

void AudioPlayer::play() {
    if (!canPlay("play")) return;
    if (!clip) {
        logWarning("Audio player on '" + object().name() + "' has no clip to play");
        return;
    }
    Audio& audio = world().audio();
    // Stopped first so that the main clip does not overlap itself on a replay; one-shots go on.
    audio.stopVoice(main_);
    main_ = audio.startVoice(*this, clip, false, 1);
}

void AudioPlayer::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    if (!oneShot) {
        logWarning("Audio player on '" + object().name() + "' was given no clip for a one-shot");
        return;
    }
    Audio& audio = world().audio();
    // Ids of one-shots that have ended are dropped here, which keeps the list from growing with
    // each sound played.
    std::erase_if(oneShots_, [&](VoiceId id) { return !audio.findVoice(id); });
    // An id of 0 means no voice was started, and is not stored.
    if (VoiceId id = audio.startVoice(*this, oneShot, true, volumeScale)) oneShots_.push_back(id);
}

// Returns a copy, so callers can loop over it whatever happens to the player's own list.
std::vector<VoiceId> AudioPlayer::allVoices() const {
    std::vector<VoiceId> ids = oneShots_;
    if (main_) ids.push_back(main_);
    return ids;
}

void AudioPlayer::pause() {
    Audio& audio = world().audio();
    for (VoiceId id : allVoices()) audio.setVoicePaused(id, true);
}

void AudioPlayer::unPause() {
    Audio& audio = world().audio();
    for (VoiceId id : allVoices()) audio.setVoicePaused(id, false);
}

void AudioPlayer::stop() {
    Audio& audio = world().audio();
    for (VoiceId id : allVoices()) audio.stopVoice(id);
    main_ = 0;
    oneShots_.clear();
}

// Looks at the player's own pause only; a global pause does not make this false.
bool AudioPlayer::isPlaying() const {
    const AudioVoice* v = world().audio().findVoice(main_);
    return v && !v->paused;
}

double AudioPlayer::time() const {
    const AudioVoice* v = world().audio().findVoice(main_);
    return v ? v->position : 0;
}

// The first play waits for the start hook, when the fields set after add<>() are in place;
// later enables play again at once.
void AudioPlayer::onStart() {
    if (playOnStart && clip) play();
}

void AudioPlayer::onEnable() {
    // Before the start hook has run this does nothing and onStart() does the playing; otherwise
    // the clip would be started twice.
    if (started() && playOnStart && clip) play();
}

void AudioPlayer::onDisable() {
    stop();
}

void AudioPlayer::onDestroy() {
    // After onDisable() has run, this finds no ids left and does nothing.
    stop();
}

}  // namespace tl
