/*
 * Keeps the list of playing voices and tells the audio backend when they start, stop or change.
 * The timing is kept here: update() adopts a prepared backend if one is ready, copies each
 * player's settings to its voices, moves their positions on by real time and stops those that
 * ended or whose player is gone or inactive. Because the voices live here and not in the backend,
 * a new backend can take over by having them started on it again.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/audio_player.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tl {

namespace {

// Frame times summed in float drift a little; an end this close counts as reached.
constexpr double kEndTolerance = 1e-6;

float unitRange(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

}  // namespace

Audio::Audio(World& world) : world_(world), backend_(std::make_unique<SilentAudioBackend>()) {
    keepRoomForVoices(kVoiceRoom);
}

// update() moves every voice into one of the scratch lists and swaps it with the voices, so
// all three grow together, and only when a voice would not fit.
void Audio::keepRoomForVoices(std::size_t voices) {
    for (std::vector<AudioVoice>* list : {&voices_, &keptVoices_, &endedVoices_})
        if (list->capacity() < voices) list->reserve(voices);
}

Audio::~Audio() {
    stopAll();
}

void Audio::setMasterVolume(float volume) {
    masterVolume_ = unitRange(volume);
    // Voices whose player cannot be resolved keep their volume; the next update() ends them.
    for (AudioVoice& v : voices_)
        if (AudioPlayer* p = ownerOf(v)) followPlayer(v, *p);
}

void Audio::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    backend_->setPaused(paused);
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Voices are stopped on the old backend before it is destroyed. The new one learns the paused
    // state before it gets the voices, so they do not start on it as if audio were running.
    for (const AudioVoice& v : voices_) backend_->stop(v);
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    backend_->setPaused(paused_);
    for (const AudioVoice& v : voices_) backend_->start(v);
}

void Audio::setBackendWhenReady(std::future<PreparedAudioBackend> prepared) {
    pending_ = std::move(prepared);
}

void Audio::adoptPreparedBackend() {
    if (!pending_.valid()) return;
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    PreparedAudioBackend prepared;
    try {
        // get() leaves the future invalid, so a result is adopted once. An exception from the
        // preparing task surfaces here and becomes a warning.
        prepared = pending_.get();
    } catch (const std::exception& e) {
        prepared.warning = std::string("No audio device: sound is off (") + e.what() + ")";
    }
    if (!prepared.warning.empty()) logWarning(prepared.warning);
    // Without a backend in the result, the current one stays in use.
    if (prepared.backend) setBackend(std::move(prepared.backend));
}

const AudioVoice* Audio::findVoice(VoiceId id) const {
    if (id == 0) return nullptr;
    for (const AudioVoice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

AudioVoice* Audio::voiceById(VoiceId id) {
    return const_cast<AudioVoice*>(findVoice(id));
}

AudioPlayer* Audio::ownerOf(const AudioVoice& voice) const {
    auto* c = static_cast<Component*>(world_.handles().resolve(voice.owner));
    return dynamic_cast<AudioPlayer*>(c);
}

float Audio::effectiveVolume(const AudioPlayer& player, float volumeScale) const {
    if (player.mute) return 0;
    return unitRange(player.volume) * unitRange(volumeScale) * masterVolume_;
}

void Audio::followPlayer(AudioVoice& voice, const AudioPlayer& player) {
    // A one-shot starts with looping off, and this test keeps a later change of the player's loop
    // flag from reaching it.
    if (!voice.oneShot && voice.loop != player.loop) {
        voice.loop = player.loop;
        backend_->setLoop(voice);
    }
    voice.muted = player.mute;
    const float volume = effectiveVolume(player, voice.volumeScale);
    if (volume != voice.effectiveVolume) {
        voice.effectiveVolume = volume;
        backend_->setVolume(voice);
    }
}

VoiceId Audio::startVoice(const AudioPlayer& player, std::shared_ptr<AudioClip> clip, bool oneShot,
                          float volumeScale) {
    if (!clip) return 0;
    AudioVoice v;
    v.id = nextVoiceId_++;
    v.clip = std::move(clip);
    v.owner = player.handle();
    v.oneShot = oneShot;
    v.loop = !oneShot && player.loop;
    v.volumeScale = unitRange(volumeScale);
    v.muted = player.mute;
    v.effectiveVolume = effectiveVolume(player, v.volumeScale);
    // update() skips one advance for such a voice, so a frame's time is not counted against a
    // voice begun within it.
    v.startedThisFrame = world_.inFrame();
    if (voices_.size() == voices_.capacity()) keepRoomForVoices(2 * voices_.size());
    voices_.push_back(std::move(v));
    ++voicesStarted_;
    backend_->start(voices_.back());
    return voices_.back().id;
}

void Audio::stopVoice(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [id](const AudioVoice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    backend_->stop(*it);
    voices_.erase(it);
}

void Audio::setVoicePaused(VoiceId id, bool paused) {
    AudioVoice* v = voiceById(id);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    backend_->setVoicePaused(*v);
}

void Audio::stopAll() {
    for (const AudioVoice& v : voices_) backend_->stop(v);
    voices_.clear();
}

void Audio::update(float realDt) {
    adoptPreparedBackend();
    // A bad frame time becomes 0: voices still follow their players but do not move on.
    if (!std::isfinite(realDt) || realDt < 0) realDt = 0;
    std::vector<AudioVoice>& kept = keptVoices_;
    std::vector<AudioVoice>& ended = endedVoices_;
    kept.clear();
    ended.clear();
    for (AudioVoice& v : voices_) {
        const AudioPlayer* player = ownerOf(v);
        // Players stop their voices when they go; this catches one that could not.
        bool playing = player && player->isActiveAndEnabled();
        if (playing) {
            followPlayer(v, *player);
            if (v.startedThisFrame) {
                v.startedThisFrame = false;
            } else if (!paused_ && !v.paused) {
                playing = advance(v, realDt);
            }
        }
        (playing ? kept : ended).push_back(std::move(v));
    }
    // Ended voices leave voices_ before the backend is told to stop them, and they hold their
    // clips until those calls are done.
    voices_.swap(kept);
    kept.clear();
    for (const AudioVoice& v : ended) backend_->stop(v);
    ended.clear();
}

bool Audio::advance(AudioVoice& voice, double seconds) {
    voice.position += seconds;
    const double length = voice.clip->length();
    if (voice.position + kEndTolerance < length) return true;
    if (!voice.loop) return false;
    // With length 2.0, position 1.9 and a step of 0.3, 2.2 wraps to 0.2. A clip of length 0 has no
    // valid fmod, so its position stays at 0 and a loop of it goes on until stopped.
    voice.position = length > 0 ? std::fmod(voice.position, length) : 0;
    // An end reached only through the tolerance is not wrapped by fmod: 1.9999999 of 2.0 comes
    // back unchanged, so it is set to 0 here.
    if (voice.position + kEndTolerance >= length) voice.position = 0;
    return true;
}

}  // namespace tl
