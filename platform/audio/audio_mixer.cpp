/*
 * Keeps its own list of voices and turns it into stereo blocks on request. start() copies what it
 * needs from an AudioVoice, the setters change that copy by id, and render() adds up the voices
 * that can sound and moves their positions on. The positions here advance with the frames
 * rendered, apart from the position in the AudioVoice. The mutex guards the list, the pause flag
 * and the counters, so a change lands between two blocks and not inside one.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace tl {

namespace {

constexpr int kFallbackRate = 44100;

// Written as !(v > 0) because NaN fails every comparison and so ends up as 0.
float unitRange(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

}  // namespace

// The rate must be positive because mixVoice() divides by it.
AudioMixer::AudioMixer(int deviceRate) : deviceRate_(deviceRate > 0 ? deviceRate : kFallbackRate) {}

// Call with the lock held; the pointer lasts until voices_ next changes.
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::start(const AudioVoice& voice) {
    Voice v;
    v.id = voice.id;
    v.clip = voice.clip;
    v.volume = unitRange(voice.effectiveVolume);
    v.loop = voice.loop;
    v.paused = voice.paused;
    // Seconds become clip frames: 0.5 s at 44100 Hz is frame 22050. In a clip of 100 frames, a
    // start at frame 250 becomes frame 50 when looping, and otherwise the voice begins as ended.
    // This keeps the rule mixVoice() relies on, that a voice not ended has frame below the frame
    // count. A clip without samples stays at 0 and is passed over by render().
    if (v.clip && v.clip->hasSamples()) {
        const double frames = double(v.clip->frameCount());
        const double at = std::isfinite(voice.position) && voice.position > 0
                              ? voice.position * v.clip->sampleRate()
                              : 0;
        if (at < frames)
            v.frame = at;
        else if (v.loop)
            v.frame = std::fmod(at, frames);
        else
            v.ended = true;
    }
    std::lock_guard lock(mutex_);
    if (Voice* old = find(voice.id))
        *old = std::move(v);
    else
        voices_.push_back(std::move(v));
}

void AudioMixer::stop(VoiceId id) {
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // released first, then the clip, whose samples may take time to free while the sound thread
    // waits.
    std::shared_ptr<AudioClip> released;  // a last reference goes outside the lock
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    released = std::move(it->clip);
    voices_.erase(it);
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->volume = unitRange(volume);
}

void AudioMixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->loop = loop;
}

void AudioMixer::setVoicePaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->paused = paused;
}

// Kept apart from the voices' own flags, so lifting it leaves a voice paused by its player paused.
void AudioMixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

// Resamples by linear interpolation. A 44100 Hz clip on a 48000 Hz device moves 0.91875 frames per
// output frame; at position 1.8375 the output is sample 1 plus 0.8375 of the way to sample 2. The
// caller holds the lock and has checked that the clip has samples.
void AudioMixer::mixVoice(Voice& voice, float* out, std::size_t frames) const {
    const AudioClip& clip = *voice.clip;
    const std::vector<float>& samples = clip.samples();
    const std::size_t count = clip.frameCount();
    const std::size_t channels = std::size_t(clip.channels());
    // Clips with more than two channels play their first two.
    const std::size_t right = channels > 1 ? 1 : 0;
    const double step = double(clip.sampleRate()) / double(deviceRate_);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t at = std::size_t(voice.frame);
        const float t = float(voice.frame - double(at));
        // Past the last frame the next sample is the first again when looping, else the last.
        const std::size_t next = at + 1 < count ? at + 1 : (voice.loop ? 0 : at);
        const float* a = &samples[at * channels];
        const float* b = &samples[next * channels];
        const float left = a[0] + (b[0] - a[0]) * t;
        const float rightValue = a[right] + (b[right] - a[right]) * t;
        out[2 * i] += left * voice.volume;
        out[2 * i + 1] += rightValue * voice.volume;
        voice.frame += step;
        if (voice.frame >= double(count)) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            // fmod and not one subtraction, because a step can be longer than a very short clip.
            // The fraction is kept, so the loop stays in time: 100.3 of 100 frames goes on at 0.3.
            voice.frame = std::fmod(voice.frame, double(count));
        }
    }
}

void AudioMixer::render(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    // Counts frames while paused too, as silence is still delivered.
    framesRendered_ += frames;
    if (!paused_) {
        for (Voice& v : voices_) {
            if (v.paused || v.ended || !v.clip || !v.clip->hasSamples()) continue;
            mixVoice(v, out, frames);
        }
    }
    float peak = 0;
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        // Clamped after the voices are summed: 0.8 and 0.7 together make 1.5, which goes out as 1.
        // The peak is taken after this and so stays within 1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::fabs(out[i]));
    }
    peak_ = peak;
}

std::vector<VoiceSnapshot> AudioMixer::voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceSnapshot> list;
    list.reserve(voices_.size());
    for (const Voice& v : voices_) {
        VoiceSnapshot s;
        s.id = v.id;
        s.clipName = v.clip ? v.clip->name() : std::string();
        s.volume = v.volume;
        s.loop = v.loop;
        s.paused = v.paused;
        s.ended = v.ended;
        s.position = v.clip && v.clip->sampleRate() > 0 ? v.frame / v.clip->sampleRate() : 0;
        list.push_back(std::move(s));
    }
    return list;
}

float AudioMixer::peakLevel() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

std::uint64_t AudioMixer::framesRendered() const {
    std::lock_guard lock(mutex_);
    return framesRendered_;
}

}  // namespace tl
