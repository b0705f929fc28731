// The SDL backend: voices reach the mixer through a real (dummy) device, and a machine with no
// audio keeps playing silently after one warning.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/world.h"

using namespace tl;

namespace {

// Sets SDL's audio driver for one test and puts the old choice back afterwards.
class AudioDriver {
  public:
    // SDL reads SDL_AUDIODRIVER when its audio is started, so this object has to exist before a
    // backend opens a device.
    explicit AudioDriver(const char* driver) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may no longer hold once the variable changes.
        if (const char* old = getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    // Empty means the variable was not set at all, which the destructor restores with unsetenv. A
    // variable set to an empty string is a different case and is put back as such.
    std::optional<std::string> old_;
};

class SdlAudioTest : public ::testing::Test {
  protected:
    // playOnStart goes off before the first frame, so the player becomes live without starting a
    // voice of its own.
    explicit SdlAudioTest(const char* driver) : driver_(driver) {
        player.playOnStart = false;
        w.frame();
    }

    // Only the start of the message is compared, since the reason in the brackets depends on the
    // machine. rfind with position 0 matches at the very beginning or not at all.
    int warningsAboutNoDevice() {
        int count = 0;
        for (const LogLine& line : w.log().recent())
            if (line.level == LogLevel::Warning &&
                line.message.rfind("No audio device: sound is off (", 0) == 0)
                ++count;
        return count;
    }

    // Declared ahead of the World, so the driver is chosen before the World is made and put back
    // only after the World is gone.
    AudioDriver driver_;
    World w{WorldOptions::quiet()};
    Audio& audio = w.audio();
    Object& speaker = w.create("speaker");
    AudioPlayer& player = speaker.add<AudioPlayer>();
};

// SDL's "dummy" driver opens without any hardware and still takes buffers, so these tests run on
// machines without sound.
class SdlAudioDummyDevice : public SdlAudioTest {
  protected:
    SdlAudioDummyDevice() : SdlAudioTest("dummy") {}
};

// SDL knows no driver of this name, so opening fails even on a machine that has a working sound
// device.
class SdlAudioNoDevice : public SdlAudioTest {
  protected:
    SdlAudioNoDevice() : SdlAudioTest("nonexistent") {}
};

// Frames until the device opened in the background is taken (a wait, not a speed goal).
bool framesUntilTaken(World& w) {
    // The deadline turns a device that never comes into a false result instead of a test that
    // hangs. The short sleep leaves the opening thread time to run between frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w.audio().backendPending() && std::chrono::steady_clock::now() < giveUp) {
        w.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !w.audio().backendPending();
}

// With every sample the same, the peak is value times volume whichever part of the clip a buffer
// holds. At 22050 samples a second, a clip of 5 seconds has 110250 samples in its one channel.
std::shared_ptr<AudioClip> constantClip(const std::string& name, float value, double seconds) {
    const int rate = 22050;
    return AudioClip::fromSamples(name, std::vector<float>(std::size_t(seconds * rate), value),
                                  rate, 1);
}

}  // namespace

TEST_F(SdlAudioDummyDevice, OneShotReachesTheMixerWithItsVolumeScale) {
    ASSERT_TRUE(SdlAudioBackend::install(audio));
    EXPECT_EQ(audio.backend().name(), "sdl");
    // The cast to a reference throws std::bad_cast if some other backend is in place, so a wrong
    // backend cannot go unnoticed.
    auto& sdl = dynamic_cast<SdlAudioBackend&>(audio.backend());
    EXPECT_GT(sdl.deviceRate(), 0);

    player.playOneShot(constantClip("hit", 0.5f, 5.0), 0.5f);
    auto voices = sdl.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clipName, "hit");
    EXPECT_FLOAT_EQ(voices[0].volume, 0.5f);

    // SDL's thread pulls buffers on its own; wait (not a speed goal) until one carries sound.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait is on the peak and not on the rendered frames, because buffers taken before the
    // voice began count as frames but carry no sound.
    while (sdl.peakLevel() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(sdl.framesRendered(), 0u);
    EXPECT_FLOAT_EQ(sdl.peakLevel(), 0.25f);  // 0.5 samples at half volume

    audio.setMasterVolume(0.5f);
    w.frame();
    // The list is a copy taken at the time of the call, so it has to be fetched again to show the
    // new volume: 0.5 scale times 0.5 master is 0.25.
    voices = sdl.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);

    player.pause();
    // Pause and stop reach the mixer at once; no frame is run before either check.
    EXPECT_TRUE(sdl.voices()[0].paused);
    player.stop();
    EXPECT_TRUE(sdl.voices().empty());
    EXPECT_EQ(warningsAboutNoDevice(), 0);
}

TEST_F(SdlAudioDummyDevice, VoicesAlreadyPlayingMoveToTheDevice) {
    player.clip = constantClip("music", 0.5f, 5.0);
    player.loop = true;
    player.play();
    // 30 frames of 1/60 s bring the looping clip to about 0.5 s while the silent backend is still
    // in use. The check below has only a lower bound, because the device may already have moved
    // the voice on.
    w.runFrames(30);
    ASSERT_TRUE(SdlAudioBackend::install(audio));
    auto& sdl = dynamic_cast<SdlAudioBackend&>(audio.backend());
    const auto voices = sdl.voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clipName, "music");
    EXPECT_TRUE(voices[0].loop);
    EXPECT_GE(voices[0].position, 0.49);  // where the player had got to, not the start

    // Switching the player's loop off while it plays reaches the mixer.
    player.loop = false;
    w.frame();
    EXPECT_FALSE(sdl.voices()[0].loop);
}

TEST_F(SdlAudioNoDevice, InstallFailsWithOneWarningAndPlaybackGoesOnSilently) {
    EXPECT_FALSE(SdlAudioBackend::install(audio));
    EXPECT_EQ(warningsAboutNoDevice(), 1);
    EXPECT_EQ(audio.backend().name(), "silent");

    // A clip of 0.25 s lasts 15 frames: after 10 it stands at 10/60 s, and after 20 it has ended.
    player.playOneShot(constantClip("hit", 0.5f, 0.25), 0.5f);
    ASSERT_EQ(audio.activeVoices().size(), 1u);
    w.runFrames(10);
    ASSERT_EQ(audio.activeVoices().size(), 1u);
    EXPECT_NEAR(audio.activeVoices()[0].position, 10.0 / 60.0, 1e-5);
    w.runFrames(10);
    EXPECT_TRUE(audio.activeVoices().empty());
    EXPECT_EQ(warningsAboutNoDevice(), 1);
}

TEST_F(SdlAudioNoDevice, AnUnopenedBackendStillFollowsItsVoices) {
    auto backend = std::make_unique<SdlAudioBackend>();
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(warningsAboutNoDevice(), 1);
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference stays good.
    SdlAudioBackend& sdl = *backend;
    audio.setBackend(std::move(backend));

    player.playOneShot(constantClip("hit", 0.5f, 0.25), 0.5f);
    ASSERT_EQ(sdl.voices().size(), 1u);
    EXPECT_FLOAT_EQ(sdl.voices()[0].volume, 0.5f);
    EXPECT_EQ(sdl.framesRendered(), 0u);  // nothing pulls sound from it
    // 20 frames are 0.33 s, past the clip's 0.25 s, so the voice has to go although no device ever
    // plays it.
    w.runFrames(20);
    EXPECT_TRUE(sdl.voices().empty());
}

TEST_F(SdlAudioDummyDevice, OpenedInTheBackgroundItGetsTheVoicesPlayedMeanwhile) {
    // Asked for before play(), so the clip starts without waiting for the device and has to be
    // handed over later.
    SdlAudioBackend::installInBackground(audio);
    player.clip = constantClip("music", 0.5f, 5.0);
    player.loop = true;
    player.play();
    ASSERT_TRUE(framesUntilTaken(w));
    ASSERT_EQ(audio.backend().name(), "sdl");
    const auto voices = dynamic_cast<SdlAudioBackend&>(audio.backend()).voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clipName, "music");
    EXPECT_TRUE(voices[0].loop);
    EXPECT_EQ(warningsAboutNoDevice(), 0);
}

TEST_F(SdlAudioNoDevice, OpenedInTheBackgroundWithoutADeviceWarnsOnceOnTheMainThread) {
    // Holds the thread each matching line was written on. Comparing it with a list of one id
    // checks both the number of warnings and the thread.
    std::vector<std::thread::id> warnedOn;
    const Log::Token token = w.log().subscribe([&](const LogLine& line) {
        if (line.message.rfind("No audio device", 0) == 0)
            warnedOn.push_back(std::this_thread::get_id());
    });
    SdlAudioBackend::installInBackground(audio);
    player.playOneShot(constantClip("hit", 0.5f, 5.0), 0.5f);
    ASSERT_TRUE(framesUntilTaken(w));
    // The subscriber refers to the local warnedOn, which goes before the fixture's World does, so
    // it must be taken off the log first.
    w.log().unsubscribe(token);
    EXPECT_EQ(audio.backend().name(), "silent");
    EXPECT_EQ(warningsAboutNoDevice(), 1);
    EXPECT_EQ(warnedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(audio.activeVoices().size(), 1u);  // still followed, silently
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the worker's start of SDL audio undone
}

TEST(SdlAudioBackground, AWorldClosedWhileTheDeviceOpensLeavesNoDeviceBehind) {
    // Outside the inner block, so the driver stays chosen until the World and its unfinished
    // opening are gone.
    AudioDriver driver("dummy");
    {
        World w{WorldOptions::quiet()};
        SdlAudioBackend::installInBackground(w.audio());
    }
    // Checked after the World's destructor has run. It has to hold whether or not the device had
    // finished opening by then.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}
