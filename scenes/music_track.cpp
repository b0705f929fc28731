#include "scenes/music_track.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

#include "platform/core/background_task.h"

namespace scenes {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
constexpr float kBeat = 0.6f;  // seconds: 100 beats a minute
constexpr int kBars = 8;       // four beats each; the loop is 19.2 s

float noteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// A plucked tone: a sine with a little octave, a quick attack and a gentle fall.
void pluck(std::vector<float>& out, float at, float length, float hz, float gain) {
    const int start = int(at * kRate);
    const int count = int(length * kRate);
    for (int i = 0; i < count; ++i) {
        const int k = (start + i) % int(out.size());  // the tail wraps into the loop's start
        const float t = float(i) / kRate;
        const float attack = std::min(1.0f, t / 0.01f);
        const float release = std::min(1.0f, (length - t) / 0.05f);
        const float env = attack * release * std::exp(-t * 3.0f);
        const float w = 2 * kPi * hz * t;
        out[k] += gain * env * (std::sin(w) + 0.25f * std::sin(2 * w));
    }
}

std::shared_ptr<tl::AudioClip> makeTrack() {
    const float seconds = kBeat * 4 * kBars;
    std::vector<float> samples(std::size_t(seconds * kRate), 0.0f);
    // Bass roots per bar (semitones from A4): C, A, F, G, C, A, F, G.
    const int roots[kBars] = {-21, -24, -28, -26, -21, -24, -28, -26};
    // Melody on the C major pentatonic, one bar per row; 99 is a rest.
    const int melody[kBars][4] = {
        {3, 7, 10, 7},  {12, 10, 7, 99},  {5, 7, 10, 12}, {10, 7, 5, 99},
        {3, 7, 10, 15}, {12, 10, 12, 99}, {10, 7, 5, 7},  {3, 99, 99, 99},
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const float barAt = float(bar) * 4 * kBeat;
        pluck(samples, barAt, 4 * kBeat, noteHz(roots[bar]), 0.5f);
        pluck(samples, barAt + 2 * kBeat, 2 * kBeat, noteHz(roots[bar] + 7), 0.3f);
        for (int beat = 0; beat < 4; ++beat) {
            const int note = melody[bar][beat];
            if (note == 99) continue;
            pluck(samples, barAt + float(beat) * kBeat, 1.5f * kBeat, noteHz(note), 0.35f);
        }
    }
    float peak = 1e-6f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    for (float& s : samples) s = s / peak * 0.22f;
    return tl::AudioClip::fromSamples("music", std::move(samples), kRate, 1);
}

}  // namespace

namespace {

// The samples are a pure function of the code above: the thread changes when they are made,
// never what they are.
const std::shared_future<std::shared_ptr<tl::AudioClip>>& synthesis() {
    static const std::shared_future<std::shared_ptr<tl::AudioClip>> track =
        tl::runInBackground(makeTrack).share();
    return track;
}

}  // namespace

void prepareMusicTrack() {
    synthesis();
}

const std::shared_ptr<tl::AudioClip>& musicTrack() {
    return synthesis().get();
}

}  // namespace scenes
