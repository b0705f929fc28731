/*
 * Synthesises the game's sound effects in memory, so no audio files are needed. Each sound is a
 * voice function that render() calls once per sample, in time order, before scaling the result to
 * a set loudness. Voices are mostly built from sine() for pitch and envelope() for shape, and
 * call() wraps both for the animals. The first SoundBank::get() makes every clip and registers the
 * named ones with the ClipLibrary; later calls return the same bank.
 */
#include "scenes/sound_bank.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"

namespace scenes {

namespace {

// Samples per second, one channel. Tones must stay below half of this, 11025 Hz, harmonics
// included; the rabbit's third harmonic reaches 5100 Hz.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// A small deterministic noise source, so clips come out the same on every run.
class Noise {
  public:
    float next() {
        // Unsigned overflow wraps by definition, which this generator relies on. The low 8 bits,
        // the least random ones, are dropped; the other 24 map to -1 up to just under 1.
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 23) - 1.0f;
    }

  private:
    std::uint32_t state_ = 12345;
};

// Attack, then an exponential fall; keeps clicks out of the clip's ends.
float envelope(float t, float length, float attack, float decay) {
    if (t < attack) return t / attack;
    // The last 10 ms fade linearly to zero whatever the decay is, and the max below keeps times
    // past the end silent. Decay is the time to fall to about 37%: the button click, with attack
    // 0.002 and decay 0.012, gets there at 0.014 s.
    const float tail = std::min(1.0f, (length - t) / 0.01f);
    return std::exp(-(t - attack) / decay) * std::max(0.0f, tail);
}

using Voice = std::function<float(float t, float& phase, Noise& noise)>;

std::shared_ptr<tl::AudioClip> render(const std::string& name, float seconds, float gain,
                                      const Voice& voice) {
    const int n = int(seconds * kRate);
    std::vector<float> samples(n);
    float phase = 0;
    Noise noise;
    // Starts just above zero so that a silent voice does not divide by zero below.
    float peak = 1e-6f;
    for (int i = 0; i < n; ++i) {
        samples[i] = voice(float(i) / kRate, phase, noise);
        peak = std::max(peak, std::abs(samples[i]));
    }
    // Scaling by the measured peak makes gain the clip's loudest level, so voices may add parts
    // freely: a peak of 1.3 with gain 0.6 still ends at 0.6.
    for (float& s : samples) s = s / peak * gain;
    return tl::AudioClip::fromSamples(name, std::move(samples), kRate, 1);
}

// Advances a phase by a frequency and returns its sine: glides stay continuous.
float sine(float& phase, float hz) {
    // One subtraction is enough to wrap while hz stays below the sample rate; 1500 Hz advances
    // only about 0.43 radians a sample. Voices may also take sines of whole multiples of the
    // phase, because those do not jump at the wrap.
    phase += 2 * kPi * hz / kRate;
    if (phase > 2 * kPi) phase -= 2 * kPi;
    return std::sin(phase);
}

std::shared_ptr<tl::AudioClip> call(const std::string& name, float seconds, float fromHz,
                                    float toHz, float buzz, float wobbleHz) {
    return render(name, seconds, 0.6f, [=](float t, float& phase, Noise& noise) {
        const float k = t / seconds;
        // The pitch glides in a straight line over the clip: the stag, 220 to 130 Hz, is at 175 Hz
        // halfway. The wobble then sways it by up to 4% either way, and a wobbleHz of 0 turns that
        // off.
        const float hz = fromHz + (toHz - fromHz) * k;
        const float wobble = wobbleHz > 0 ? 1 + 0.04f * std::sin(2 * kPi * wobbleHz * t) : 1;
        const float s = sine(phase, hz * wobble);
        // A little odd harmonic and breath make animal calls less like test tones.
        const float harmonic = std::sin(3 * phase) * buzz;
        return (s + harmonic + noise.next() * 0.05f * buzz) *
               envelope(t, seconds, 0.02f, seconds * 0.5f);
    });
}

// Most voices repeat their clip's length in the envelope call. Change both together, or the sound
// is cut off before its fade or falls silent early.
SoundBank make() {
    SoundBank b;
    b.button = render("button", 0.05f, 0.5f, [](float t, float& phase, Noise&) {
        return sine(phase, 1500) * envelope(t, 0.05f, 0.002f, 0.012f);
    });
    b.tick = render("tick", 0.03f, 0.4f, [](float t, float& phase, Noise&) {
        return sine(phase, 2200) * envelope(t, 0.03f, 0.001f, 0.006f);
    });
    b.coin = render("coin", 0.22f, 0.5f, [](float t, float& phase, Noise&) {
        // The pitch steps up at 0.07 s while the phase runs on, so the change does not click. One
        // envelope spans both notes, so the second is not struck anew.
        const float hz = t < 0.07f ? 988.0f : 1319.0f;
        return sine(phase, hz) * envelope(t, 0.22f, 0.003f, 0.09f);
    });
    b.rotateTrunk = render("rotate", 0.16f, 0.35f, [](float t, float&, Noise& noise) {
        // Noise through a one-pole filter whose cut-off sweeps up: a soft whoosh.
        static thread_local float low = 0;
        const float cut = 0.05f + 0.4f * (t / 0.16f);
        low += cut * (noise.next() - low);
        // Half a sine wave stands in for the envelope: zero at both ends and full at 0.08 s.
        return low * std::sin(kPi * t / 0.16f);
    });
    b.hitTrunk = render("hit", 0.28f, 0.7f, [](float t, float& phase, Noise& noise) {
        // The tone drops from 140 to 60 Hz while the noise dies away with a 0.03 s decay, leaving
        // a short crack at the front of a thump.
        const float hz = 140 - 80 * (t / 0.28f);
        return (sine(phase, hz) + noise.next() * 0.3f * std::exp(-t / 0.03f)) *
               envelope(t, 0.28f, 0.002f, 0.08f);
    });
    b.gameOver = render("game over", 0.75f, 0.5f, [](float t, float& phase, Noise&) {
        const float notes[] = {523.25f, 440.0f, 349.23f};
        // Picks the note and the time within it: t = 0.6 gives note 2 at 0.1 s, and each note gets
        // its own attack and fade. The min keeps the index inside the array should rounding reach
        // the clip's end.
        const int i = std::min(2, int(t / 0.25f));
        const float local = t - i * 0.25f;
        return sine(phase, notes[i]) * envelope(local, 0.25f, 0.005f, 0.12f);
    });
    b.rewarded = render("rewarded", 0.6f, 0.5f, [](float t, float& phase, Noise&) {
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        const int i = std::min(3, int(t / 0.15f));
        const float local = t - i * 0.15f;
        return sine(phase, notes[i]) * envelope(local, 0.15f, 0.004f, 0.08f);
    });
    // The two legs meet at 1120 Hz, so the pitch has no jump: up from 520 in 0.09 s, then down to
    // 700 in the remaining 0.13 s.
    b.turnFlip = render("turn flip", 0.22f, 0.45f, [](float t, float& phase, Noise&) {
        // A glide up and straight back down: the turn has changed its way round.
        const float hz = t < 0.09f ? 520 + 600 * (t / 0.09f) : 1120 - 420 * ((t - 0.09f) / 0.13f);
        return (sine(phase, hz) + 0.2f * std::sin(2 * phase)) * envelope(t, 0.22f, 0.004f, 0.1f);
    });
    b.success = render("success", 0.45f, 0.5f, [](float t, float& phase, Noise&) {
        const float notes[] = {659.25f, 783.99f, 1318.5f};
        const int i = std::min(2, int(t / 0.15f));
        const float local = t - i * 0.15f;
        return sine(phase, notes[i]) * envelope(local, 0.15f, 0.004f, 0.07f);
    });
    b.failure = render("failure", 0.4f, 0.5f, [](float t, float& phase, Noise&) {
        // Two low falling notes with a touch of odd harmonic: a soft "uh-oh".
        const float notes[] = {311.13f, 233.08f};
        const int i = std::min(1, int(t / 0.2f));
        const float local = t - i * 0.2f;
        const float s = sine(phase, notes[i]);
        return (s + 0.3f * std::sin(3 * phase)) * envelope(local, 0.2f, 0.005f, 0.1f);
    });
    // One call per animal, in CharacterAnimal order.
    b.death[int(CharacterAnimal::Stag)] = call("stag", 0.7f, 220, 130, 0.4f, 5);
    b.death[int(CharacterAnimal::Bear)] = call("bear", 0.7f, 110, 80, 0.9f, 9);
    b.death[int(CharacterAnimal::Fox)] = call("fox", 0.35f, 750, 420, 0.3f, 0);
    b.death[int(CharacterAnimal::Rabbit)] = call("rabbit", 0.25f, 1400, 1700, 0.1f, 0);
    b.death[int(CharacterAnimal::Duck)] = call("duck", 0.4f, 520, 430, 0.8f, 22);
    b.death[int(CharacterAnimal::Chicken)] = call("chicken", 0.4f, 850, 650, 0.5f, 14);
    b.death[int(CharacterAnimal::Rooster)] = call("rooster", 0.8f, 600, 900, 0.5f, 6);
    b.death[int(CharacterAnimal::Pig)] = call("pig", 0.45f, 260, 200, 0.7f, 18);
    b.death[int(CharacterAnimal::Sheep)] = call("sheep", 0.7f, 420, 380, 0.5f, 7);
    return b;
}

// Settings assets name the game's sounds; these are the names they use.
void registerClips(const SoundBank& b) {
    // These keys, not the names given to render(), are what the clips are registered under: the
    // clip called "rotate" is added as "rotateTrunk". The death calls are not registered and are
    // reached through the bank's death array.
    tl::ClipLibrary::add("button", b.button);
    tl::ClipLibrary::add("coin", b.coin);
    tl::ClipLibrary::add("rotateTrunk", b.rotateTrunk);
    tl::ClipLibrary::add("hitTrunk", b.hitTrunk);
    tl::ClipLibrary::add("gameOver", b.gameOver);
    tl::ClipLibrary::add("tick", b.tick);
    tl::ClipLibrary::add("rewarded", b.rewarded);
    tl::ClipLibrary::add("turnFlip", b.turnFlip);
    tl::ClipLibrary::add("success", b.success);
    tl::ClipLibrary::add("failure", b.failure);
}

}  // namespace

const SoundBank& SoundBank::get() {
    // A function-local static is initialised once, even with several threads calling, so
    // registration happens once and is done before any caller holds the bank. Calling get() just
    // for that effect is enough to fill the library.
    static const SoundBank bank = [] {
        SoundBank b = make();
        registerClips(b);
        return b;
    }();
    return bank;
}

}  // namespace scenes
