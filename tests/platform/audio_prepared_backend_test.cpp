// A backend made on another thread (a sound device that takes a while to open): the audio
// system takes it at its first update after it is ready. Sounds asked for meanwhile are heard
// from where they have got to, or not at all once they have ended; a device that is not there
// is one warning, and the game goes on silently.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// Writes down the voices it is asked to start, with the place each starts at.
class StartsBackend : public AudioBackend {
  public:
    struct Start {
        std::string clip;
        double position;
    };
    explicit StartsBackend(std::vector<Start>& starts) : starts_(starts) {}
    std::string name() const override { return "starts"; }
    void start(const AudioVoice& v) override { starts_.push_back({v.clip->name(), v.position}); }
    void stop(const AudioVoice&) override {}
    void setVolume(const AudioVoice&) override {}
    void setVoicePaused(const AudioVoice&) override {}
    void setPaused(bool) override {}

  private:
    std::vector<Start>& starts_;
};

class PreparedBackend : public ::testing::Test {
  protected:
    PreparedBackend() {
        player.playOnStart = false;
        w.frame();
        audio.setBackendWhenReady(promise.get_future());
    }
    int warnings(const std::string& part) {
        int n = 0;
        for (const LogLine& line : w.log().recent())
            if (line.level == LogLevel::Warning && line.message.find(part) != std::string::npos)
                ++n;
        return n;
    }

    World w{WorldOptions::quiet()};
    Audio& audio = w.audio();
    AudioPlayer& player = w.create("speaker").add<AudioPlayer>();
    std::promise<PreparedAudioBackend> promise;
};

}  // namespace

TEST_F(PreparedBackend, SoundsAskedForMeanwhileAreHeardFromWhereTheyHaveGot) {
    player.clip = AudioClip::makeSilent("tune", 5);
    player.loop = true;
    player.play();
    player.playOneShot(AudioClip::makeSilent("click", 0.05));  // over before the device is
    w.runFrames(12);
    EXPECT_TRUE(audio.backendPending());
    EXPECT_EQ(audio.backend().name(), "silent");  // until then the game goes on as ever

    std::vector<StartsBackend::Start> starts;
    promise.set_value({std::make_unique<StartsBackend>(starts), ""});
    w.frame();
    EXPECT_FALSE(audio.backendPending());
    EXPECT_EQ(audio.backend().name(), "starts");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "tune");
    EXPECT_NEAR(starts[0].position, 12.0 / 60.0, 1e-4);

    player.playOneShot(AudioClip::makeSilent("click", 0.05));  // and from now on directly
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].clip, "click");
}

TEST_F(PreparedBackend, NoDeviceIsOneWarningAndTheSilentBackendStays) {
    player.clip = AudioClip::makeSilent("tune", 5);
    player.play();
    promise.set_value({nullptr, "No audio device: sound is off (none here)"});
    w.runFrames(3);
    EXPECT_FALSE(audio.backendPending());
    EXPECT_EQ(audio.backend().name(), "silent");
    EXPECT_EQ(warnings("No audio device: sound is off (none here)"), 1);
    ASSERT_EQ(audio.activeVoices().size(), 1u);
    EXPECT_NEAR(audio.activeVoices()[0].position, 3.0 / 60.0, 1e-4);
}

TEST_F(PreparedBackend, APreparationThatFailsIsAWarningNotACrash) {
    promise.set_exception(std::make_exception_ptr(std::runtime_error("the driver gave up")));
    w.frame();
    EXPECT_FALSE(audio.backendPending());
    EXPECT_EQ(audio.backend().name(), "silent");
    EXPECT_EQ(warnings("the driver gave up"), 1);
}
