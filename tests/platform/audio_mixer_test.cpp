// The mixer on its own: volumes, overlays, stop, loops, pauses, resampling and clamping.
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

using namespace tl;

namespace {

// Clips default to the mixer's own rate, so clip frame i is output frame i and only the resampling
// tests have to deal with interpolation.
constexpr int kRate = 44100;

// A constant level makes the output depend on volume and on which voices are sounding, not on the
// position inside the clip.
std::shared_ptr<AudioClip> constantClip(float value, std::size_t frames, int rate = kRate,
                                        const std::string& name = "tone") {
    return AudioClip::fromSamples(name, std::vector<float>(frames, value), rate, 1);
}

// Distinct sample values let a test read the playing position off the output. With two channels
// the samples are interleaved left, right.
std::shared_ptr<AudioClip> rampClip(std::vector<float> samples, int channels = 1,
                                    int rate = kRate) {
    return AudioClip::fromSamples("ramp", std::move(samples), rate, channels);
}

AudioVoice voiceOf(VoiceId id, std::shared_ptr<AudioClip> clip, float volume = 1,
                   bool loop = false) {
    AudioVoice v;
    v.id = id;
    v.clip = std::move(clip);
    v.effectiveVolume = volume;
    v.loop = loop;
    return v;
}

// Interleaved stereo of `frames` frames.
std::vector<float> render(AudioMixer& mixer, std::size_t frames) {
    // Two floats per frame. The filler lies outside the range -1 to 1 that the mixer clamps to, so
    // a sample left unwritten cannot pass for real output.
    std::vector<float> out(2 * frames, -7.0f);  // garbage the mixer must overwrite
    mixer.render(out.data(), frames);
    return out;
}

// A mono clip plays the same in both channels, so one channel is enough for most tests and keeps
// the expected lists short.
std::vector<float> leftChannel(const std::vector<float>& stereo) {
    std::vector<float> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

void expectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops this helper before the loop could index past the shorter vector. The tolerance below
    // allows for float rounding in sums and interpolation.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "at " << i;
}

}  // namespace

TEST(AudioMixer, MonoClipPlaysInBothChannelsAtTheVoiceVolume) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, constantClip(0.5f, 64), 0.25f));
    const auto out = render(mixer, 32);
    // 0.5 times the volume 0.25 is 0.125, checked over all 64 interleaved samples.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 0.125f) << "at " << i;
    EXPECT_FLOAT_EQ(mixer.peakLevel(), 0.125f);
    // Counts frames, not samples: 32 and not 64.
    EXPECT_EQ(mixer.framesRendered(), 32u);
}

TEST(AudioMixer, StereoClipKeepsItsChannelsApart) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, rampClip({0.2f, -0.4f, 0.3f, -0.6f}, 2)));
    // The clip has two stereo frames, so the third frame rendered is silent in both channels.
    expectSamples(render(mixer, 3), {0.2f, -0.4f, 0.3f, -0.6f, 0, 0});
}

TEST(AudioMixer, SilenceWithNoVoicesOrASilentClip) {
    AudioMixer mixer(kRate);
    // With nothing playing, the mixer still has to write zeros over the filler.
    expectSamples(render(mixer, 4), std::vector<float>(8, 0.0f));
    mixer.start(voiceOf(1, AudioClip::makeSilent("quiet", 1.0)));
    expectSamples(render(mixer, 4), std::vector<float>(8, 0.0f));
    // A clip without samples adds nothing to the output but is still listed as a voice.
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_EQ(mixer.voices()[0].clipName, "quiet");
    EXPECT_FLOAT_EQ(mixer.peakLevel(), 0.0f);
}

TEST(AudioMixer, OverlaidOneShotsSumAndEachEndsOnItsOwn) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, constantClip(0.5f, 4)));
    mixer.start(voiceOf(2, constantClip(0.5f, 2), 0.5f));
    // For two frames both voices sound: 0.5 + 0.5 * 0.5 = 0.75. Then the shorter one ends and 0.5
    // remains until frame four.
    expectSamples(leftChannel(render(mixer, 6)), {0.75f, 0.75f, 0.5f, 0.5f, 0, 0});
    const auto voices = mixer.voices();
    // Voices that have ended stay in the list with their flag set, so the size alone does not tell
    // how many are sounding.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[0].ended);
    EXPECT_TRUE(voices[1].ended);
}

TEST(AudioMixer, SumsAreClampedToFullScale) {
    for (float value : {0.8f, -0.8f}) {
        SCOPED_TRACE(value);
        AudioMixer mixer(kRate);
        // Three voices of 0.8 add up to 2.4, well past full scale.
        for (VoiceId id = 1; id <= 3; ++id) mixer.start(voiceOf(id, constantClip(value, 8)));
        const auto out = render(mixer, 4);
        for (float s : out) EXPECT_FLOAT_EQ(s, value > 0 ? 1.0f : -1.0f);
        // The peak is an absolute level taken after clamping, so it is 1 for the negative case
        // too.
        EXPECT_FLOAT_EQ(mixer.peakLevel(), 1.0f);
    }
}

TEST(AudioMixer, StopRemovesOnlyThatVoice) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, constantClip(0.5f, 64, kRate, "kept")));
    mixer.start(voiceOf(2, constantClip(0.25f, 64, kRate, "stopped")));
    mixer.stop(2);
    mixer.stop(99);  // unknown ids are ignored
    expectSamples(leftChannel(render(mixer, 3)), {0.5f, 0.5f, 0.5f});
    const auto voices = mixer.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clipName, "kept");
}

TEST(AudioMixer, LoopWrapsToTheStartAndOneShotGoesSilent) {
    const std::vector<float> ramp{0.1f, 0.2f, 0.3f, 0.4f};
    {
        AudioMixer mixer(kRate);
        mixer.start(voiceOf(1, rampClip(ramp), 1, true));
        // Ten frames of a four-frame clip: two full passes and the first two samples of a third,
        // with no gap at the joins.
        expectSamples(leftChannel(render(mixer, 10)),
                      {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f});
        EXPECT_FALSE(mixer.voices()[0].ended);
    }
    {
        AudioMixer mixer(kRate);
        mixer.start(voiceOf(1, rampClip(ramp)));
        expectSamples(leftChannel(render(mixer, 6)), {0.1f, 0.2f, 0.3f, 0.4f, 0, 0});
        EXPECT_TRUE(mixer.voices()[0].ended);
        // Rendering on after the end gives more silence; a finished one-shot does not start again.
        expectSamples(leftChannel(render(mixer, 2)), {0, 0});
    }
}

TEST(AudioMixer, ALoopSwitchedOffWhilePlayingEndsAtTheClipsEnd) {
    const std::vector<float> ramp{0.1f, 0.2f, 0.3f, 0.4f};
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, rampClip(ramp), 1, true));
    expectSamples(leftChannel(render(mixer, 6)), {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f});
    mixer.setLoop(1, false);
    // Six frames of a four-frame loop leave the voice at frame 2 of its second pass. With looping
    // off it plays out 0.3 and 0.4 and then ends, instead of being cut off at once.
    expectSamples(leftChannel(render(mixer, 4)), {0.3f, 0.4f, 0, 0});
    EXPECT_TRUE(mixer.voices()[0].ended);
}

TEST(AudioMixer, StartsAtTheVoicePosition) {
    AudioMixer mixer(kRate);
    AudioVoice late = voiceOf(1, rampClip({0.1f, 0.2f, 0.3f, 0.4f}));
    // Position is in seconds of the clip, so 2 / kRate is frame 2, where the sample is 0.3.
    late.position = 2.0 / kRate;
    mixer.start(late);
    expectSamples(leftChannel(render(mixer, 3)), {0.3f, 0.4f, 0});

    // Past the end: a loop wraps, a one-shot is already over.
    AudioVoice wrapped = voiceOf(2, rampClip({0.1f, 0.2f, 0.3f, 0.4f}), 1, true);
    // Five frames into a four-frame loop wraps to frame 1, so the output starts at 0.2.
    wrapped.position = 5.0 / kRate;
    AudioVoice over = voiceOf(3, rampClip({0.1f, 0.2f, 0.3f, 0.4f}));
    over.position = 5.0 / kRate;
    AudioMixer second(kRate);
    second.start(wrapped);
    second.start(over);
    expectSamples(leftChannel(render(second, 2)), {0.2f, 0.3f});
    // Voices are listed in the order they were started, so index 1 is the one-shot. It adds
    // nothing to the sum above.
    EXPECT_TRUE(second.voices()[1].ended);
}

// The pause for everything and the pause for one voice must behave alike: silence, no movement of
// the position, then going on with the next sample.
TEST(AudioMixer, PauseHoldsThePosition) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "everything paused" : "voice paused");
        AudioMixer mixer(kRate);
        mixer.start(voiceOf(1, rampClip({0.1f, 0.2f, 0.3f, 0.4f, 0.5f})));
        expectSamples(leftChannel(render(mixer, 2)), {0.1f, 0.2f});
        global ? mixer.setPaused(true) : mixer.setVoicePaused(1, true);
        expectSamples(leftChannel(render(mixer, 3)), {0, 0, 0});
        // Three paused frames were rendered, yet the position is still at two frames.
        EXPECT_NEAR(mixer.voices()[0].position, 2.0 / kRate, 1e-12);
        global ? mixer.setPaused(false) : mixer.setVoicePaused(1, false);
        expectSamples(leftChannel(render(mixer, 3)), {0.3f, 0.4f, 0.5f});
    }
}

TEST(AudioMixer, VolumeChangesTakeEffectInTheNextBuffer) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, constantClip(0.5f, 64), 1));
    expectSamples(leftChannel(render(mixer, 2)), {0.5f, 0.5f});
    mixer.setVolume(1, 0.5f);
    expectSamples(leftChannel(render(mixer, 2)), {0.25f, 0.25f});
    mixer.setVolume(1, 3.0f);  // out of range: full volume, never louder
    // The clip level is 0.5, so a volume of 3 held down to 1 gives 0.5; unclamped it would give
    // 1.5 before the output limit.
    expectSamples(leftChannel(render(mixer, 2)), {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(mixer.voices()[0].volume, 1.0f);
}

TEST(AudioMixer, ResamplingKeepsTheClipLength) {
    AudioMixer mixer(44100);
    mixer.start(voiceOf(1, constantClip(0.5f, 1000, 22050)));
    // Twice the expected length is rendered, so a clip that plays too long shows up in the count.
    const auto left = leftChannel(render(mixer, 4000));
    std::size_t sounding = 0;
    for (float s : left) sounding += s != 0 ? 1 : 0;
    EXPECT_EQ(sounding, 2000u);  // 1000 frames at 22050 Hz are 2000 at 44100 Hz
    // Frames 1999 and 2000 are the last sounding and first silent ones, which pins the end
    // exactly.
    EXPECT_FLOAT_EQ(left[1999], 0.5f);
    EXPECT_FLOAT_EQ(left[2000], 0.0f);
}

TEST(AudioMixer, ResamplingInterpolatesBetweenSamples) {
    {
        AudioMixer up(44100);
        up.start(voiceOf(1, rampClip({0.0f, 0.4f, 0.8f}, 1, 22050)));
        // Each output frame moves half a clip frame. Position 0.5 lies between 0.0 and 0.4 and
        // gives 0.2. At 2.5 there is no next sample, so the last one is held at 0.8, and position
        // 3 is the end.
        expectSamples(leftChannel(render(up, 7)), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0});
    }
    {
        AudioMixer down(22050);
        down.start(voiceOf(1, rampClip({0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, 1, 44100)));
        // Here each output frame moves two clip frames, reading frames 0, 2 and 4; the next
        // position, 6, is past the five-frame clip.
        expectSamples(leftChannel(render(down, 4)), {0.0f, 0.2f, 0.4f, 0});
    }
    {
        // A loop blends its last sample into its first.
        AudioMixer looped(44100);
        looped.start(voiceOf(1, rampClip({0.0f, 0.8f}, 1, 22050), 1, true));
        // Position 1.5 lies between the last sample 0.8 and the first sample 0.0, giving 0.4;
        // position 2 then wraps to 0.
        expectSamples(leftChannel(render(looped, 5)), {0.0f, 0.4f, 0.8f, 0.4f, 0.0f});
    }
}

TEST(AudioMixer, StartingAKnownIdReplacesItsVoice) {
    AudioMixer mixer(kRate);
    mixer.start(voiceOf(1, constantClip(0.5f, 64)));
    mixer.start(voiceOf(1, constantClip(0.25f, 64)));
    EXPECT_EQ(mixer.voices().size(), 1u);
    // Hearing 0.25 and not 0.75 shows that the first voice was dropped, not mixed with the second.
    expectSamples(leftChannel(render(mixer, 1)), {0.25f});
}
