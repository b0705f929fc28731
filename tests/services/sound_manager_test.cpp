// The sound service: the overlap limit and volume of each copy, waits on game time, the mute
// and music switches with their stored keys and events, the music states, the death sound of
// each animal, missing configuration, and the one service that survives scene reloads.
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontend/character.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "runner/player_controller.h"

using Quarnel::SoundManager;
using Sound = SoundManager::Sound;

namespace {

// Copies of a 1.2 s clip hold their slot for 0.84 s: 50 frames still hold it, the 51st frees it.
constexpr double kClipSeconds = 1.2;
// At 60 frames a second, 0.84 s is 50.4 frames: 50 frames are about 0.833 s and 51 are 0.85 s. A
// different clip length moves this limit, so both constants change together.
constexpr int kFramesHeld = 50;

std::shared_ptr<tl::AudioClip> clipOf(const std::string& name, double seconds = kClipSeconds) {
    return tl::AudioClip::makeSilent(name, seconds);
}

// Counts each recent line that is not at debug level, so an unexpected warning shows up here as
// well as an error.
int problemCount(tl::World& w) {
    int n = 0;
    for (const tl::LogLine& line : w.log().recent()) n += line.level != tl::LogLevel::Debug ? 1 : 0;
    return n;
}

// The whole message has to match, so a change to its wording in the service must be made in these
// tests too.
int errorCount(tl::World& w, const std::string& message) {
    int n = 0;
    for (const tl::LogLine& line : w.log().recent())
        n += line.level == tl::LogLevel::Error && line.message == message ? 1 : 0;
    return n;
}

class SoundManagerTest : public ::testing::Test {
  protected:
    // The player must not start by itself, or its own voice could mix with those under test. Only
    // coin and tick get clips, and the button is left without one for the test that needs a sound
    // with no clip.
    SoundManagerTest() {
        speaker.playOnStart = false;
        sounds.coin.clip = clipOf("coin");
        sounds.tick.clip = clipOf("tick");
    }
    // The service's first frame: it finds its player and applies the stored mute switch.
    void start() { w.frame(); }

    // Music is left out by the one-shot flag. The tests read the list in play order and take the
    // last entry as the newest copy.
    std::vector<float> oneShotVolumes() {
        std::vector<float> out;
        for (const tl::AudioVoice& v : w.audio().activeVoices())
            if (v.oneShot) out.push_back(v.volumeScale);
        return out;
    }

    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    tl::Object& object = w.create("Sounds");
    // The player sits on the same object as the service and is added before it, so it is there to
    // be found in the first frame.
    tl::AudioPlayer& speaker = object.add<tl::AudioPlayer>();
    SoundManager& sounds = object.add<SoundManager>();
};

TEST_F(SoundManagerTest, SevenCopiesOverlapAtFallingVolumeAndAnEighthIsDropped) {
    start();
    ASSERT_EQ(SoundManager::Instance(), &sounds);
    ASSERT_EQ(sounds.audioSource.get(), &speaker);
    // All eight plays fall in one frame, so no slot can come free in between, and the eighth meets
    // a full count of seven.
    for (int i = 0; i < 8; ++i) sounds.PlaySound(sounds.coin);

    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 7);
    const std::vector<float> volumes = oneShotVolumes();
    ASSERT_EQ(volumes.size(), 7u);
    // Copy n plays at 1/n: the first at 1, the second at 0.5, the seventh at about 0.143.
    for (int n = 1; n <= 7; ++n) EXPECT_FLOAT_EQ(volumes[n - 1], 1.0f / float(n)) << "copy " << n;

    // The limit is per sound: another one still plays at full volume.
    sounds.PlaySound(sounds.tick);
    EXPECT_EQ(sounds.tick.simultaneousPlayCount, 1);
    EXPECT_FLOAT_EQ(oneShotVolumes().back(), 1.0f);

    w.runFrames(kFramesHeld);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 7);
    sounds.PlaySound(sounds.coin);
    // Seven coin voices and one tick voice make eight; a ninth would mean the extra coin had been
    // let through.
    EXPECT_EQ(oneShotVolumes().size(), 8u) << "still full: dropped";

    // This is the 51st frame since the plays, 0.85 s in, and all the waits that began together end
    // in it.
    w.frame();
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 0);
    EXPECT_EQ(sounds.tick.simultaneousPlayCount, 0);
    sounds.PlaySound(sounds.coin);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 1);
    // The slots are free after 0.84 s but the clips last 1.2 s, so the eight older voices still
    // sound next to the new one. The counter limits slots and is not a count of audible voices.
    ASSERT_EQ(oneShotVolumes().size(), 9u);
    EXPECT_FLOAT_EQ(oneShotVolumes().back(), 1.0f);
}

TEST_F(SoundManagerTest, VolumeOfOverlappingCopiesFollowsTheirArguments) {
    struct Case {
        bool autoScaleVolume;
        float maxVolumeScale;
        std::vector<float> expected;
    };
    // With scaling on, the maximum is divided by the copy number: 0.5, then 0.25, then about
    // 0.167. With it off, each copy gets the maximum itself.
    const Case cases[] = {
        {false, 1.0f, {1.0f, 1.0f, 1.0f}},  // the death sound: never scaled down
        {false, 0.5f, {0.5f, 0.5f, 0.5f}},
        {true, 0.5f, {0.5f, 0.25f, 0.5f / 3}},
    };
    start();
    std::vector<Sound> played(std::size(cases));
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        played[c].clip = clipOf("case");
        // No frame runs between the cases, so the copies of earlier ones are still active. The old
        // size marks where this case's three volumes begin.
        const std::size_t before = oneShotVolumes().size();
        for (int i = 0; i < 3; ++i)
            sounds.PlaySound(played[c], cases[c].autoScaleVolume, cases[c].maxVolumeScale);
        const std::vector<float> volumes = oneShotVolumes();
        ASSERT_EQ(volumes.size(), before + 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(volumes[before + i], cases[c].expected[i]) << "case " << c;
        EXPECT_EQ(played[c].simultaneousPlayCount, 3);
    }
}

TEST_F(SoundManagerTest, StoredMuteSilencesPlaysThatStillCountAndWait) {
    // The key has to be written before the first frame, because that is when the stored switch
    // reaches the player.
    prefs.setInt("MutePreference", 1);
    start();
    EXPECT_TRUE(speaker.mute);

    sounds.PlaySound(sounds.coin);
    sounds.PlaySound(sounds.coin);
    // Muting changes what is heard and not the bookkeeping: both plays take a slot just as audible
    // ones do.
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 2);
    w.frame();
    ASSERT_EQ(w.audio().activeVoices().size(), 2u);
    for (const tl::AudioVoice& v : w.audio().activeVoices()) {
        EXPECT_TRUE(v.muted);
        EXPECT_EQ(v.effectiveVolume, 0.0f);
    }
    // With the frame already run above, this makes 51 since the plays, enough for both waits to
    // end.
    w.runFrames(kFramesHeld);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 0);
}

TEST_F(SoundManagerTest, CountersStayRaisedWhileTheGameIsPaused) {
    start();
    sounds.PlaySound(sounds.coin);
    w.clock().setTimeScale(0);
    // This is 2.5 s of real time, about three times the wait, yet at time scale 0 no game time
    // passes and the slot stays taken.
    w.runFrames(3 * kFramesHeld);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 1);

    w.clock().setTimeScale(1);
    // Back at normal speed, 51 frames give 0.85 s of game time, which is enough to release the
    // slot.
    w.runFrames(kFramesHeld + 1);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 0);
}

TEST_F(SoundManagerTest, ToggleMuteStoresRaisesAndAppliesEachNewState) {
    start();
    // With neither key stored, the defaults are sound on and music on.
    EXPECT_FALSE(sounds.IsMuted());
    EXPECT_FALSE(sounds.IsMusicOff());
    EXPECT_FALSE(speaker.mute);
    std::vector<bool> heard;
    SoundManager::MuteStatusChanged().add([&](bool muted) {
        // Listeners run before the player follows the switch.
        heard.push_back(muted);
        // The player still holds the old state while the event is raised. A listener that needs
        // the new one must use its argument, not the player.
        EXPECT_NE(speaker.mute, muted);
    });

    // The mute key stores 1 for muted and 0 for audible, the opposite sense to the music key,
    // where 1 means on.
    sounds.ToggleMute();
    EXPECT_EQ(prefs.getInt("MutePreference", -1), 1);
    EXPECT_TRUE(sounds.IsMuted());
    EXPECT_TRUE(speaker.mute);

    sounds.ToggleMute();
    EXPECT_EQ(prefs.getInt("MutePreference", -1), 0);
    EXPECT_FALSE(sounds.IsMuted());
    EXPECT_FALSE(speaker.mute);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, MusicSwitchGatesPlayingAndPausesRatherThanStops) {
    start();
    // Thirty seconds is far longer than the frames run below, so the track cannot end by itself
    // and be mistaken for a pause.
    Sound music{clipOf("music", 30)};
    std::vector<bool> heard;
    SoundManager::MusicStatusChanged().add([&](bool on) { heard.push_back(on); });

    // Never played: only the stored switch and the event change.
    sounds.ToggleMusic();
    EXPECT_EQ(prefs.getInt("MusicPreference", -1), 0);
    EXPECT_TRUE(sounds.IsMusicOff());
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Stopped);
    // A request made while music is off is dropped and not remembered, which is why switching it
    // on again below leaves the state at Stopped.
    sounds.PlayMusic(music);
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Stopped);
    EXPECT_FALSE(speaker.isPlaying());

    sounds.ToggleMusic();
    EXPECT_EQ(prefs.getInt("MusicPreference", -1), 1);
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Stopped);
    EXPECT_FALSE(speaker.isPlaying());

    sounds.PlayMusic(music);
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Playing);
    EXPECT_TRUE(speaker.isPlaying());
    EXPECT_EQ(speaker.clip, music.clip);
    EXPECT_TRUE(speaker.loop);
    w.runFrames(30);

    sounds.ToggleMusic();
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Paused);
    EXPECT_FALSE(speaker.isPlaying());
    // The position is kept to tell a pause from a stop: it must stand still for the next thirty
    // frames and then move on from here.
    const double pausedAt = speaker.time();
    EXPECT_GT(pausedAt, 0.0);
    w.runFrames(30);
    EXPECT_DOUBLE_EQ(speaker.time(), pausedAt);

    sounds.ToggleMusic();
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Playing);
    w.runFrames(30);
    EXPECT_GT(speaker.time(), pausedAt) << "the same track goes on";
    // The event carries whether music is on, so the first toggle reports false. It is raised on
    // each toggle, even when there was nothing to pause or resume.
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SoundManagerTest, MusicStatesMoveOnlyAlongTheirTransitions) {
    using State = SoundManager::PlayingState;
    start();
    Sound music{clipOf("music", 30)};

    // Neither call has anything to act on while Stopped, and a resume in particular must not start
    // a track that was never given.
    sounds.PauseMusic();
    sounds.ResumeMusic();
    EXPECT_EQ(sounds.musicState, State::Stopped);

    // The second argument turns looping off; the test above leaves it out and gets a looping
    // track.
    sounds.PlayMusic(music, false);
    EXPECT_FALSE(speaker.loop);
    sounds.ResumeMusic();
    EXPECT_EQ(sounds.musicState, State::Playing);
    // The second pause must leave the state at Paused, so this is not a toggle between pausing and
    // playing.
    sounds.PauseMusic();
    sounds.PauseMusic();
    EXPECT_EQ(sounds.musicState, State::Paused);
    EXPECT_FALSE(speaker.isPlaying());

    // Stopping works from Paused as well as from Playing, and it discards the pause: the resume
    // that follows finds nothing to continue.
    sounds.StopMusic();
    EXPECT_EQ(sounds.musicState, State::Stopped);
    EXPECT_FALSE(speaker.isPlaying());
    sounds.ResumeMusic();
    EXPECT_EQ(sounds.musicState, State::Stopped);

    sounds.PlayMusic(music);
    EXPECT_EQ(sounds.musicState, State::Playing);
    EXPECT_TRUE(speaker.isPlaying());
}

// A player avatar whose own hooks stay off; the animal sits on a child, as spawned avatars do.
tl::Object& makePlayer(tl::World& w, const CharacterAnimal* animal) {
    tl::Object& player = w.create("Player");
    // The object is inactive while it is put together, so the controller is already disabled when
    // the object becomes active.
    player.setActive(false);
    player.add<PlayerController>().setEnabled(false);
    // A null animal leaves the child out altogether, which gives the player without a character
    // that the error case needs.
    if (animal) w.create("Model", &player).add<Character>().characterAnimal = *animal;
    player.setActive(true);
    return player;
}

TEST_F(SoundManagerTest, DeathSoundFitsTheAnimalOrFallsBackToTheFirstEntry) {
    using enum CharacterAnimal;
    // Fox appears twice to settle what happens with duplicates: the first match is used and the
    // second is not reached.
    sounds.animalSounds = {{Bear, Sound{clipOf("bear")}},
                           {Fox, Sound{clipOf("fox")}},
                           {Fox, Sound{clipOf("second fox")}}};
    struct Case {
        CharacterAnimal animal;
        std::size_t entry;
    };
    // Fox matches entry 1 and Bear entry 0. Pig and Stag have no entry and fall back to 0, so a
    // fallback gives the same result as a match for Bear.
    for (Case c : {Case{Fox, 1}, Case{Bear, 0}, Case{Pig, 0}, Case{Stag, 0}}) {
        tl::Object& player = makePlayer(w, &c.animal);
        Sound& death = sounds.getAnimalDeathSound(*player.get<PlayerController>());
        // Addresses are compared because the caller needs the entry itself: its play counter has
        // to be shared between calls, which a copy would not do.
        EXPECT_EQ(&death, &sounds.animalSounds[c.entry].deathSound) << int(c.animal);
        w.destroyNow(player);
    }
    // An animal that is not in the table is a normal case and falls back silently; the error is
    // for a player without any character.
    EXPECT_EQ(errorCount(w, "Character Missing!!!"), 0);

    tl::Object& noAnimal = makePlayer(w, nullptr);
    EXPECT_EQ(&sounds.getAnimalDeathSound(*noAnimal.get<PlayerController>()),
              &sounds.animalSounds[0].deathSound);
    EXPECT_EQ(errorCount(w, "Character Missing!!!"), 1);
}

TEST_F(SoundManagerTest, NoAnimalSoundsGivesASilentSoundAndOneErrorLine) {
    start();
    const CharacterAnimal fox = CharacterAnimal::Fox;
    const PlayerController& player = *makePlayer(w, &fox).get<PlayerController>();
    Sound& first = sounds.getAnimalDeathSound(player);
    Sound& second = sounds.getAnimalDeathSound(player);
    EXPECT_EQ(&first, &second);
    // The lookup failed twice but was reported once, and both calls handed out the same sound.
    EXPECT_EQ(errorCount(w, "Animal Sounds Missing!!!"), 1);

    sounds.PlaySound(first, false, 1.0f);
    w.runFrames(2);
    // Playing this substitute must leave no slot taken. It also logs nothing, unlike an ordinary
    // sound without a clip, which is reported when played.
    EXPECT_EQ(first.simultaneousPlayCount, 0);
    EXPECT_EQ(problemCount(w), 1) << "playing it reports nothing more";
}

TEST_F(SoundManagerTest, ASoundWithoutAClipIsReportedAndNotCounted) {
    start();
    sounds.PlaySound(sounds.button);
    // The count must stay at 0: with no clip there is no length to wait for, so a raised count
    // would have nothing to bring it down.
    EXPECT_EQ(sounds.button.simultaneousPlayCount, 0);
    EXPECT_EQ(errorCount(w, "Sound has no clip to play"), 1);
    EXPECT_TRUE(oneShotVolumes().empty());
}

TEST(SoundManagerNoPlayer, IsReportedAndPlaysStillCountAndWaitSilently) {
    tl::World w{tl::WorldOptions::quiet()};
    SoundManager& sounds = w.create("Sounds").add<SoundManager>();
    sounds.coin.clip = clipOf("coin");
    w.frame();
    EXPECT_EQ(errorCount(w, "Audio Source Missing!!!"), 1);

    sounds.PlaySound(sounds.coin);
    // The slot is taken although there is no voice, so the limit and the wait do not depend on a
    // player being there.
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 1);
    EXPECT_TRUE(w.audio().activeVoices().empty());
    sounds.ToggleMute();
    EXPECT_TRUE(sounds.IsMuted());
    Sound music{clipOf("music", 30)};
    // These calls must get through without a player to act on, and the state still has to end at
    // Stopped.
    sounds.PlayMusic(music);
    sounds.ToggleMusic();
    sounds.StopMusic();
    EXPECT_EQ(sounds.musicState, SoundManager::PlayingState::Stopped);

    w.runFrames(kFramesHeld + 1);
    EXPECT_EQ(sounds.coin.simultaneousPlayCount, 0);
}

TEST(SoundManagerInstance, ReloadingTheSceneKeepsTheServiceItsCountersAndItsMusic) {
    tl::World w;
    w.scenes().add("Main", [](tl::World& world) {
        tl::Object& o = world.create("Sounds");
        // The player is set up before the service is added, as in the fixture, so each loaded copy
        // is complete when it gives way.
        o.add<tl::AudioPlayer>().playOnStart = false;
        o.add<SoundManager>().coin.clip = clipOf("coin");
    });
    ASSERT_TRUE(w.loadSceneNow("Main"));
    w.frame();
    SoundManager* survivor = SoundManager::Instance();
    ASSERT_NE(survivor, nullptr);
    Sound music{clipOf("music", 30)};
    survivor->PlayMusic(music);
    survivor->PlaySound(survivor->coin);

    ASSERT_TRUE(w.loadScene("Main"));
    // The requested load happens in this frame, and the next one is the first that the new scene's
    // objects could run in.
    w.frame();
    w.frame();
    EXPECT_EQ(SoundManager::Instance(), survivor);
    EXPECT_EQ(w.findAll<SoundManager>(true).size(), 1u);
    EXPECT_EQ(w.findAll<tl::AudioPlayer>(true).size(), 1u) << "the copy's object is gone";
    // Only two frames have passed since the play, so its slot must still be taken. A reset of the
    // service would show 0 here.
    EXPECT_EQ(survivor->coin.simultaneousPlayCount, 1);
    ASSERT_NE(survivor->audioSource.get(), nullptr);
    EXPECT_TRUE(survivor->audioSource->isPlaying());
    EXPECT_EQ(survivor->musicState, SoundManager::PlayingState::Playing);

    // Together with the two frames above this makes 52, past the 51 needed, so the wait begun
    // before the reload was carried through it.
    w.runFrames(kFramesHeld);
    EXPECT_EQ(survivor->coin.simultaneousPlayCount, 0);
}

}  // namespace
