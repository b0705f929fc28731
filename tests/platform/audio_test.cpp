// Audio: players, one-shots, pause/stop, mute and volumes, real-time playback, backends.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/silent_audio_backend.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// The length of a plain frame() in these tests; the frame counts below rest on 60 of them making
// one second.
constexpr double kFrame = 1.0 / 60.0;

// The World, its audio system and one live player that has not played anything. The references
// point into the World, so they are declared after it.
class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        player.playOnStart = false;
        w.frame();  // the player starts; from here on it is live
    }

    // Casts anew on each call, since a test may change the backend, and throws std::bad_cast if
    // the current one is not the silent one.
    const SilentAudioBackend& silent() {
        return dynamic_cast<const SilentAudioBackend&>(audio.backend());
    }
    std::size_t voiceCount() const { return audio.activeVoices().size(); }

    World w{WorldOptions::quiet()};
    Audio& audio = w.audio();
    Object& speaker = w.create("speaker");
    AudioPlayer& player = speaker.add<AudioPlayer>();
};

std::shared_ptr<AudioClip> clipOf(double seconds, const std::string& name = "clip") {
    return AudioClip::makeSilent(name, seconds);
}

}  // namespace

// Half a second is 30 frames. The first voice starts at frame 0 and ends with frame 30; the second
// starts at frame 15 and ends with frame 45, so the two overlap for 15 frames.
TEST_F(AudioTest, OneShotsOverlapAndEachEndsAfterItsOwnLength) {
    player.playOneShot(clipOf(0.5, "first"));
    w.runFrames(15);
    player.playOneShot(clipOf(0.5, "second"));
    ASSERT_EQ(voiceCount(), 2u);
    EXPECT_NEAR(audio.activeVoices()[0].position, 0.25, 1e-5);
    EXPECT_NEAR(audio.activeVoices()[1].position, 0.0, 1e-9);
    EXPECT_FALSE(player.isPlaying());  // one-shots are not the player's clip

    w.runFrames(14);
    ASSERT_EQ(voiceCount(), 2u);
    w.runFrames(1);  // the first reached 0.5 s
    ASSERT_EQ(voiceCount(), 1u);
    EXPECT_EQ(audio.activeVoices()[0].clip->name(), "second");
    w.runFrames(15);
    EXPECT_EQ(voiceCount(), 0u);
    // This is a running total, so it still says 2 after both voices have gone.
    EXPECT_EQ(audio.voicesStarted(), 2u);
    EXPECT_TRUE(silent().liveVoices().empty());
}

TEST_F(AudioTest, ManyOneShotsOfOneClipPlayAtOnceBesideTheMainClip) {
    player.clip = clipOf(3);
    player.play();
    const auto hit = clipOf(0.2);
    // Six one-shots share a single clip object and still get a voice each, which with the main
    // clip makes 7. They last 0.2 s, or 12 frames, while the main clip of 3 s goes on.
    for (int i = 0; i < 6; ++i) player.playOneShot(hit, 0.5f);
    EXPECT_EQ(voiceCount(), 7u);
    EXPECT_EQ(silent().liveVoices().size(), 7u);
    w.runFrames(12);
    EXPECT_EQ(voiceCount(), 1u);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(AudioTest, ClipEndsAfterItsLengthUnlessItLoops) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        player.clip = clipOf(1.0);
        player.loop = loop;
        player.play();
        // 59 frames stop one short of the end of the clip. The 60th either ends it, and the time
        // then reads 0, or wraps it round to 0.
        w.runFrames(59);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_NEAR(player.time(), 59 * kFrame, 1e-5);
        w.frame();
        EXPECT_EQ(player.isPlaying(), loop);
        EXPECT_NEAR(player.time(), 0.0, 1e-5);
        // 90 frames are 1.5 s: a looping clip goes round once and stands at 0.5 s, while an ended
        // one stays at 0.
        w.runFrames(90);
        EXPECT_EQ(player.isPlaying(), loop);
        EXPECT_NEAR(player.time(), loop ? 0.5 : 0.0, 1e-4);
        player.stop();
    }
}

TEST_F(AudioTest, PlayRestartsTheClipFromItsBeginning) {
    player.clip = clipOf(2);
    player.play();
    w.runFrames(30);
    // One voice before and one after would also fit a rewind of the same voice. The total going up
    // by one shows that a new voice took the old one's place.
    const std::uint64_t before = audio.voicesStarted();
    player.play();
    EXPECT_EQ(voiceCount(), 1u);  // the old voice went
    EXPECT_EQ(audio.voicesStarted(), before + 1);
    EXPECT_EQ(player.time(), 0.0);
}

TEST_F(AudioTest, PauseKeepsThePlaceOfTheClipAndItsOneShots) {
    player.clip = clipOf(2);
    player.play();
    player.playOneShot(clipOf(1));
    w.runFrames(30);
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.5, 1e-5);
    // 120 frames are 2 s, while the one-shot has only 0.5 s left.
    w.runFrames(120);  // longer than the one-shot: paused, it must not end
    EXPECT_NEAR(player.time(), 0.5, 1e-5);
    // Voices are listed in the order they started: the clip is at 0 and the one-shot at 1.
    ASSERT_EQ(voiceCount(), 2u);
    EXPECT_TRUE(audio.activeVoices()[1].paused);

    player.unPause();
    EXPECT_TRUE(player.isPlaying());
    w.runFrames(30);
    EXPECT_NEAR(player.time(), 1.0, 1e-5);
    EXPECT_EQ(voiceCount(), 1u);  // the one-shot finished its second half
}

TEST_F(AudioTest, StopEndsTheClipAndTheOneShots) {
    player.clip = clipOf(2);
    player.loop = true;
    player.play();
    player.playOneShot(clipOf(2));
    w.runFrames(10);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), 0.0);
    EXPECT_EQ(voiceCount(), 0u);
    EXPECT_TRUE(silent().liveVoices().empty());
    // A stop forgets the place, unlike a pause, so there is no voice left for this to bring back.
    player.unPause();  // nothing to resume
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(AudioTest, MutedPlayerStillPlaysAtVolumeZero) {
    player.clip = clipOf(1);
    player.mute = true;
    player.play();
    ASSERT_EQ(voiceCount(), 1u);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(audio.activeVoices()[0].muted);
    // Exactly zero, not merely close: muting replaces the volume instead of scaling it down.
    EXPECT_EQ(audio.activeVoices()[0].effectiveVolume, 0.0f);
    w.runFrames(30);
    EXPECT_NEAR(player.time(), 0.5, 1e-5);  // time goes on while muted

    player.mute = false;
    player.volume = 0.7f;
    w.frame();  // fields are followed once a frame
    EXPECT_FALSE(audio.activeVoices()[0].muted);
    EXPECT_FLOAT_EQ(audio.activeVoices()[0].effectiveVolume, 0.7f);
}

TEST_F(AudioTest, EffectiveVolumeIsPlayerVolumeTimesScaleTimesMaster) {
    player.clip = clipOf(5);
    player.volume = 0.5f;
    player.play();
    player.playOneShot(clipOf(5), 0.5f);
    // Takes effect on voices already playing without a frame in between: 0.5 x 0.8 is 0.4 for the
    // clip, and 0.5 x 0.5 x 0.8 is 0.2 for the one-shot.
    audio.setMasterVolume(0.8f);
    ASSERT_EQ(voiceCount(), 2u);
    EXPECT_FLOAT_EQ(audio.activeVoices()[0].effectiveVolume, 0.4f);
    EXPECT_FLOAT_EQ(audio.activeVoices()[1].effectiveVolume, 0.2f);

    // Master volumes asked for and what is kept. Values outside 0 to 1 go to the nearer end, and
    // NaN, which no comparison would catch, counts as 0. The last row leaves the master at 0.25,
    // which the checks after the loop need.
    const struct {
        float asked, master;
    } cases[] = {{2.0f, 1.0f},
                 {-1.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio.setMasterVolume(c.asked);
        EXPECT_EQ(audio.masterVolume(), c.master) << c.asked;
        EXPECT_FLOAT_EQ(audio.activeVoices()[0].effectiveVolume, 0.5f * c.master);
        EXPECT_FLOAT_EQ(audio.activeVoices()[1].effectiveVolume, 0.25f * c.master);
    }
    // Out-of-range player volumes and scales count as their nearest end.
    player.volume = 3;
    // This is the third voice, at index 2. Its scale of 9 and the player's volume of 3 both count
    // as 1, so only the master's 0.25 is left in its effective volume.
    player.playOneShot(clipOf(1), 9.0f);
    w.frame();
    EXPECT_FLOAT_EQ(audio.activeVoices()[0].effectiveVolume, 0.25f);
    EXPECT_FLOAT_EQ(audio.activeVoices()[2].effectiveVolume, 0.25f);
}

TEST_F(AudioTest, TimeScaleZeroDoesNotHoldUpSound) {
    // Game time stands still from here on, yet voices still move by the real length of each frame:
    // 30 frames end the 0.5 s one-shot and 60 end the clip.
    w.clock().setTimeScale(0);
    const double gameTime = w.clock().gameTime();
    player.clip = clipOf(1);
    player.play();
    player.playOneShot(clipOf(0.5));
    w.runFrames(30);
    EXPECT_EQ(w.clock().gameTime(), gameTime);
    EXPECT_NEAR(player.time(), 0.5, 1e-5);
    EXPECT_EQ(voiceCount(), 1u);
    w.runFrames(30);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(voiceCount(), 0u);
}

TEST_F(AudioTest, GlobalPauseFreezesEveryVoiceWithoutStoppingIt) {
    player.clip = clipOf(1);
    player.play();
    w.runFrames(6);
    audio.setPaused(true);
    EXPECT_TRUE(silent().paused());
    w.runFrames(120);
    // The pause of the whole system is separate from a player's own pause, so the player still
    // says it is playing while its time stands at 0.1 s.
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.1, 1e-5);
    audio.setPaused(false);
    EXPECT_FALSE(silent().paused());
    w.runFrames(6);
    EXPECT_NEAR(player.time(), 0.2, 1e-5);
}

TEST_F(AudioTest, VoiceStartedInsideAFrameFirstMovesInTheNext) {
    struct PlaysInFrame : ComponentOf<PlaysInFrame> {
        Ref<AudioPlayer> target;
        bool fire = false;
        void onFrame() override {
            // Plays from inside the frame's own hooks, so the voice is there when audio is updated
            // in that same frame. That update must not move it.
            if (fire && target) target->playOneShot(AudioClip::makeSilent("x", 1));
            fire = false;
        }
    };
    auto& trigger = speaker.add<PlaysInFrame>();
    trigger.target = &player;
    // Lets the new component start before it is told to fire.
    w.frame();
    trigger.fire = true;
    w.frame();
    ASSERT_EQ(voiceCount(), 1u);
    EXPECT_EQ(audio.activeVoices()[0].position, 0.0);
    // Counted from the frame after the start, 59 frames leave the 1 s clip just short of its end.
    // Had it moved in its first frame, it would be gone here.
    w.runFrames(59);
    ASSERT_EQ(voiceCount(), 1u);
    w.frame();  // a full second after the frame it started in
    EXPECT_EQ(voiceCount(), 0u);
}

TEST_F(AudioTest, PlayerGoingAwayStopsItsVoices) {
    // Each way takes the player out of play by another path, and all of them have to end both the
    // looping clip and the one-shot.
    enum class Way { DestroyObject, DestroyNow, DestroyComponent, DisableComponent, Deactivate };
    for (Way way : {Way::DestroyObject, Way::DestroyNow, Way::DestroyComponent,
                    Way::DisableComponent, Way::Deactivate}) {
        SCOPED_TRACE(int(way));
        Object& o = w.create("source");
        auto& p = o.add<AudioPlayer>();
        p.clip = clipOf(5);
        p.loop = true;
        w.frame();  // playOnStart
        p.playOneShot(clipOf(5));
        ASSERT_EQ(voiceCount(), 2u);
        switch (way) {
            case Way::DestroyObject:
                w.destroy(o);
                break;
            case Way::DestroyNow:
                w.destroyNow(o);
                break;
            case Way::DestroyComponent:
                w.destroy(p);
                break;
            case Way::DisableComponent:
                p.setEnabled(false);
                break;
            case Way::Deactivate:
                o.setActive(false);
                break;
        }
        // Every way gets one frame, so removals that wait for the end of the frame are covered as
        // well.
        w.frame();
        EXPECT_EQ(voiceCount(), 0u);
        EXPECT_TRUE(silent().liveVoices().empty());
        // After these two the object still exists, only switched off, so it is removed before the
        // next round.
        if (way == Way::DisableComponent || way == Way::Deactivate) w.destroyNow(o);
    }
}

TEST_F(AudioTest, PlayOnStartPlaysAtStartAndOnEveryReenable) {
    Object& o = w.create("music");
    auto& p = o.add<AudioPlayer>();
    p.clip = clipOf(10);  // set after add: the start hook sees it
    EXPECT_FALSE(p.isPlaying());
    w.frame();
    EXPECT_TRUE(p.isPlaying());
    w.runFrames(30);
    o.setActive(false);
    EXPECT_FALSE(p.isPlaying());
    // Turning the object on again plays at once, with no frame in between, and from the beginning
    // instead of from the half second it had reached.
    o.setActive(true);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.time(), 0.0);

    Object& quiet = w.create("quiet");
    auto& q = quiet.add<AudioPlayer>();
    q.clip = clipOf(10);
    q.playOnStart = false;
    w.frame();
    EXPECT_FALSE(q.isPlaying());
}

TEST_F(AudioTest, SpawnedCopyHasTheSettingsButNotTheVoices) {
    player.clip = clipOf(4);
    player.volume = 0.3f;
    player.loop = true;
    player.play();
    Object& copy = w.spawn(speaker);
    auto* p = copy.get<AudioPlayer>();
    ASSERT_NE(p, nullptr);
    // The copy shares the same clip object; only the pointer is copied.
    EXPECT_EQ(p->clip, player.clip);
    EXPECT_EQ(p->volume, 0.3f);
    EXPECT_TRUE(p->loop);
    EXPECT_FALSE(p->isPlaying());
    p->stop();  // must not reach the original's voice
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(AudioTest, PlayingWithoutAClipOrWhileDisabledIsRefusedWithAWarning) {
    player.play();
    player.playOneShot(nullptr);
    EXPECT_EQ(voiceCount(), 0u);
    player.clip = clipOf(1);
    player.setEnabled(false);
    player.play();
    player.playOneShot(clipOf(1));
    EXPECT_EQ(voiceCount(), 0u);
    // Four calls are refused: play and playOneShot without a clip, then both again with the player
    // disabled. Each must leave one warning that names the object.
    int warnings = 0;
    for (const LogLine& l : w.log().recent())
        if (l.level == LogLevel::Warning && l.message.find("'speaker'") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 4);
}

namespace {

// Writes down what the system tells it, to check the backend is kept in step.
class RecordingBackend : public AudioBackend {
  public:
    // Keeps a reference to the caller's list, which therefore has to live as long as the backend
    // is in use.
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    std::string name() const override { return "recording"; }
    void start(const AudioVoice& v) override { add("start", v); }
    void stop(const AudioVoice& v) override { add("stop", v); }
    void setVolume(const AudioVoice& v) override {
        // Written as a rounded percentage, so 0.5 reads "volume 50" and a float a hair below it
        // does not turn into 49.
        add("volume " + std::to_string(int(std::lround(v.effectiveVolume * 100))), v);
    }
    void setVoicePaused(const AudioVoice& v) override { add(v.paused ? "pause" : "resume", v); }
    void setPaused(bool paused) override { calls_.push_back(paused ? "all paused" : "all on"); }

  private:
    void add(const std::string& what, const AudioVoice& v) {
        calls_.push_back(what + " " + v.clip->name());
    }
    std::vector<std::string>& calls_;
};

}  // namespace

TEST_F(AudioTest, BackendHearsOfEveryChange) {
    player.clip = clipOf(1, "tune");
    // Played before the recording backend is in place, so the later "start tune" can only come
    // from setBackend handing over the voices that are running.
    player.play();
    std::vector<std::string> calls;
    audio.setBackend(std::make_unique<RecordingBackend>(calls));
    EXPECT_EQ(audio.backend().name(), "recording");
    player.playOneShot(clipOf(0.1, "blip"));
    audio.setMasterVolume(0.5f);
    player.pause();
    player.unPause();
    audio.setPaused(true);
    audio.setPaused(false);
    w.runFrames(6);  // the blip ends
    player.stop();
    // A new backend first hears the system's pause state, then the running voices. Player pause
    // and unpause name the one-shot before the clip. A voice that ends by itself is reported with
    // stop too, and the six frames add nothing else because no volume changes in them.
    const std::vector<std::string> expected = {
        "all on",     "start tune", "start blip",  "volume 50 tune", "volume 50 blip",
        "pause blip", "pause tune", "resume blip", "resume tune",    "all paused",
        "all on",     "stop blip",  "stop tune",
    };
    EXPECT_EQ(calls, expected);

    // Null brings back the silent backend. It also takes the recording one out of use before
    // calls, which it refers to, goes out of scope; the fixture's World lives longer than that.
    audio.setBackend(nullptr);
    EXPECT_EQ(audio.backend().name(), "silent");
}
