// The platform utilities: store and social links per platform, the support mail, URL
// escaping, the button click, the real-time wait, shuffled indices, and dates kept in the
// preferences store.
#include "services/utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "services/app_info.h"
#include "services/date_time_ticks.h"
#include "services/sound_manager.h"

using Quarnel::AppInfo;
using Quarnel::DateTime;
using Quarnel::DateTimeKind;
using Quarnel::DateTimeTicks;
using Quarnel::Utilities;
using namespace std::chrono;

namespace {

// Looks for part anywhere in the message. An empty part is found in every text, so it counts all
// recent lines of that level.
int linesWith(tl::World& w, tl::LogLevel level, const std::string& part) {
    int n = 0;
    for (const tl::LogLine& line : w.log().recent())
        n += line.level == level && line.message.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class UtilitiesLinks : public ::testing::Test {
  protected:
    // The fields have to be filled before the frame at the end. Links are made from the ids there,
    // so an id set later would not be in them.
    UtilitiesLinks() {
        info.APPSTORE_ID = "1234567890";
        info.BUNDLE_ID = "com.quarnel.trunkline";
        info.APPSTORE_HOMEPAGE = "https://apps.apple.com/developer/quarnel/id42";
        info.PLAYSTORE_HOMEPAGE = "https://play.google.com/store/apps/dev?id=quarnel";
        info.FACEBOOK_ID = "quarnelgames";
        info.TWITTER_NAME = "quarnel";
        w.frame();  // the links are completed on the first frame
    }
    // The list grows through the whole test and is not emptied between calls, so a test has to
    // find out which entries are new.
    const std::vector<std::string>& opened() { return w.app().openedLinks(); }

    tl::World w{tl::WorldOptions::quiet()};
    AppInfo& info = w.create("App Info").add<AppInfo>();
};

}  // namespace

TEST_F(UtilitiesLinks, StorePagesOpenOnAndroidAndIosOnly) {
    struct Case {
        tl::Platform platform;
        std::vector<std::string> rate;
        std::vector<std::string> moreGames;
    };
    // The two platforms use different fields: the bundle id on Android and the store id on iOS.
    // The empty lists for the desktop mean that neither call opens anything there.
    const Case cases[] = {
        {tl::Platform::Android,
         {"market://details?id=com.quarnel.trunkline"},
         {"https://play.google.com/store/apps/dev?id=quarnel"}},
        {tl::Platform::Ios,
         {"itms-apps://itunes.apple.com/app/id1234567890"},
         {"https://apps.apple.com/developer/quarnel/id42"}},
        {tl::Platform::Desktop, {}, {}},
    };
    for (const Case& c : cases) {
        w.app().setPlatform(c.platform);
        // The sizes before each call mark where its links begin. Comparing the whole slice also
        // catches a call that opens two links or the wrong one first.
        const std::size_t before = opened().size();
        Utilities::RateApp();
        std::vector<std::string> rate(opened().begin() + std::ptrdiff_t(before), opened().end());
        EXPECT_EQ(rate, c.rate) << tl::platformName(c.platform);
        const std::size_t mid = opened().size();
        Utilities::ShowMoreGames();
        std::vector<std::string> more(opened().begin() + std::ptrdiff_t(mid), opened().end());
        EXPECT_EQ(more, c.moreGames) << tl::platformName(c.platform);
    }
}

TEST_F(UtilitiesLinks, SocialPagesOpenOnEveryPlatform) {
    for (tl::Platform p : {tl::Platform::Desktop, tl::Platform::Android, tl::Platform::Ios}) {
        w.app().setPlatform(p);
        Utilities::OpenFacebookPage();
        Utilities::OpenTwitterPage();
        // The list must hold two entries before the next line subtracts 2 from its size: the size
        // is unsigned, and a shorter list would give a huge index.
        ASSERT_GE(opened().size(), 2u);
        EXPECT_EQ(opened()[opened().size() - 2], "https://www.facebook.com/quarnelgames");
        EXPECT_EQ(opened().back(), "https://twitter.com/quarnel");
    }
}

TEST_F(UtilitiesLinks, SupportMailCarriesTheEscapedSubjectWithTheAppVersion) {
    const std::string version = w.app().version();
    // The version is escaped as part of the subject, while the expectation below inserts it as it
    // is. The two agree only if escaping leaves it unchanged.
    ASSERT_EQ(Utilities::EscapeURL(version), version) << "the expectation assumes a plain version";
    Utilities::ContactUs();
    ASSERT_EQ(opened().size(), 1u);
    // In the escaped subject %5B and %5D are the square brackets and %20 is a space. The body
    // parameter is there but empty.
    EXPECT_EQ(opened()[0], "mailto:[YOUR_SUPPORT_EMAIL]?subject=%5BYOUR_APP_NAME%5D%20%5B" +
                               version + "%5D%20Support&body=");
}

TEST(UtilitiesLinksMissing, WithoutAppInfoNothingOpensAndTheGapIsReported) {
    tl::World w{tl::WorldOptions::quiet()};
    // A store platform is set on purpose: on the desktop the two store calls open nothing anyway,
    // and the test would prove less.
    w.app().setPlatform(tl::Platform::Android);
    Utilities::RateApp();
    Utilities::ShowMoreGames();
    Utilities::OpenFacebookPage();
    Utilities::OpenTwitterPage();
    Utilities::ContactUs();
    EXPECT_TRUE(w.app().openedLinks().empty());
    // Five calls give five lines, so the gap is reported by each call and not just the first time.
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, "App Info Missing!!!"), 5);
}

TEST(UtilitiesEscapeUrl, UnreservedCharactersStayAndEveryOtherByteIsPercentEncoded) {
    struct Case {
        std::string in, out;
    };
    // A space becomes %20 and not a plus, and a real plus becomes %2B. A percent sign is itself
    // escaped, so text that has been through this once must not be passed in again.
    const Case cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"[Trunk] Support", "%5BTrunk%5D%20Support"},
        {"&=?/#%:@", "%26%3D%3F%2F%23%25%3A%40"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},  // "été": UTF-8 bytes, upper-case hex
        {"line\nbreak", "line%0Abreak"},
        {"100%+", "100%25%2B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::EscapeURL(c.in), c.out) << c.in;
}

TEST(UtilitiesButtonClick, PlaysTheButtonSoundOnceWhenTheSoundServiceIsLive) {
    tl::World w;
    tl::Object& o = w.create("Sounds");
    // The player must not start by itself, because the test expects the click to be the one active
    // voice.
    o.add<tl::AudioPlayer>().playOnStart = false;
    Quarnel::SoundManager& sounds = o.add<Quarnel::SoundManager>();
    sounds.button.clip = tl::AudioClip::makeSilent("button", 0.3);
    // The service finds its player in this frame, so a click before it would come too early to be
    // heard.
    w.frame();

    Utilities::ButtonClickSound();
    ASSERT_EQ(w.audio().activeVoices().size(), 1u);
    const tl::AudioVoice& voice = w.audio().activeVoices()[0];
    EXPECT_TRUE(voice.oneShot);
    EXPECT_EQ(voice.clip, sounds.button.clip);
    // The first copy of a sound plays at full volume, and with a single click there is no second
    // one to be scaled down.
    EXPECT_FLOAT_EQ(voice.volumeScale, 1.0f);
    EXPECT_EQ(sounds.button.simultaneousPlayCount, 1);
}

TEST(UtilitiesButtonClick, IsQuietWithoutTheSoundService) {
    tl::World w;
    Utilities::ButtonClickSound();
    // The frame gives anything the click might have put off a chance to show before silence and an
    // empty log are checked.
    w.frame();
    EXPECT_TRUE(w.audio().activeVoices().empty());
    // The empty text matches any message, so this checks that there was no warning at all and the
    // next line that there was no error.
    EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, ""), 0);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, ""), 0);
}

TEST(UtilitiesGoToScene, LoadsTheNamedSceneAtTheEndOfTheFrame) {
    tl::World w;
    w.scenes().add("First", [](tl::World& world) { world.create("first thing"); });
    w.scenes().add("Second", [](tl::World& world) { world.create("second thing"); });
    w.loadSceneNow("First");
    Utilities::GoToScene("Second");
    // The call only asks for the change. Code that follows it in the same frame still runs with
    // the old scene's objects in place.
    EXPECT_EQ(w.activeSceneName(), "First");
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Second");
    EXPECT_NE(w.findByName("second thing"), nullptr);
    // The new scene replaces the old one instead of being added to it, so objects of the first are
    // gone.
    EXPECT_EQ(w.findByName("first thing"), nullptr);
}

namespace {

// The wait is a coroutine and needs a component to run it. The flag is set just after the wait, so
// it tells in which frame the wait ended.
struct RealWaiter : tl::ComponentOf<RealWaiter> {
    float seconds = 0;
    bool done = false;
    tl::Routine wait() {
        co_await Utilities::CRWaitForRealSeconds(seconds);
        done = true;
    }
};

}  // namespace

TEST(UtilitiesRealWait, EndsInTheFirstFrameTheRealTimeHasPassedWhateverTheTimeScale) {
    // At scale 0 a wait on game time would not end at all, and at scale 4 it would end after 8
    // frames. Finishing at the 30th frame for all three shows that real time is used.
    for (float scale : {1.0f, 0.0f, 4.0f}) {
        tl::World w;
        w.clock().setTimeScale(scale);
        RealWaiter& waiter = w.create("waiter").add<RealWaiter>();
        waiter.seconds = 0.5f;
        waiter.startRoutine(waiter.wait());
        w.runFrames(29);  // 29 / 60 s
        EXPECT_FALSE(waiter.done) << "time scale " << scale;
        // Thirty frames are exactly 0.5 s, so reaching the time is enough and the wait does not
        // need to go past it.
        w.frame();  // 30 / 60 s
        EXPECT_TRUE(waiter.done) << "time scale " << scale;
    }
}

TEST(UtilitiesRealWait, ANonPositiveWaitEndsAtOnce) {
    tl::World w;
    RealWaiter& waiter = w.create("waiter").add<RealWaiter>();
    waiter.seconds = 0;
    waiter.startRoutine(waiter.wait());
    // No frame has run: the routine starts inside startRoutine, and a wait of zero does not
    // suspend it, so the code after the wait runs at once.
    EXPECT_TRUE(waiter.done);
}

TEST(UtilitiesShuffle, EveryResultIsAPermutationAndAllOrdersTurnUp) {
    tl::World w;
    // Zero must give an empty list and one a list holding just 0; both are lengths at which a
    // faulty loop could step outside the array.
    for (int length : {0, 1, 2, 7, 50}) {
        std::vector<int> a = Utilities::GenerateShuffleIndices(length);
        ASSERT_EQ(a.size(), std::size_t(length));
        // Once sorted, a permutation of 0 to length - 1 has each index at its own place, so a
        // repeated or missing number shows as a mismatch.
        std::sort(a.begin(), a.end());
        for (int i = 0; i < length; ++i) EXPECT_EQ(a[std::size_t(i)], i) << "length " << length;
    }
    EXPECT_EQ(Utilities::GenerateShuffleIndices(1), std::vector<int>{0});
    // A forward Fisher-Yates reaches all six orders of three (a shuffle that never leaves an
    // index in place would reach only two).
    std::set<std::vector<int>> seen;
    // With six equally likely orders, the chance that 300 shuffles miss one is far below anything
    // a test run would meet, so a set of fewer than six means the method is at fault.
    for (int i = 0; i < 300; ++i) seen.insert(Utilities::GenerateShuffleIndices(3));
    EXPECT_EQ(seen.size(), 6u);
}

TEST(UtilitiesShuffle, DrawsOneIndexFromItsPositionToTheEndPerStep) {
    // Two worlds with the same seed draw the same numbers, so the shuffle can be repeated by hand
    // in the second and compared.
    tl::World first{[] {
        tl::WorldOptions o;
        o.seed = 77;
        return o;
    }()};
    const std::vector<int> shuffled = Utilities::GenerateShuffleIndices(10);
    // One more draw records where the generator stands after the shuffle. Two generators that had
    // used up different numbers of draws would be expected to differ here.
    const int afterShuffle = first.random().range(0, 1'000'000);

    tl::World second{[] {
        tl::WorldOptions o;
        o.seed = 77;
        return o;
    }()};
    std::vector<int> expected(10);
    for (int i = 0; i < 10; ++i) expected[std::size_t(i)] = i;
    // The upper end of range is left out, so 10 is not an index that can be drawn. The last step
    // can only draw 9 and swaps it with itself, but it still uses up a draw and must not be
    // skipped.
    for (int i = 0; i < 10; ++i)
        std::swap(expected[std::size_t(i)], expected[std::size_t(second.random().range(i, 10))]);
    EXPECT_EQ(shuffled, expected);
    // Exactly one draw per index: the generator stands in the same place afterwards.
    EXPECT_EQ(second.random().range(0, 1'000'000), afterShuffle);
}

TEST(UtilitiesShuffle, ANegativeLengthGivesNoneWithAWarning) {
    tl::World w{tl::WorldOptions::quiet()};
    EXPECT_TRUE(Utilities::GenerateShuffleIndices(-3).empty());
    // The warning has to contain the refused length, so looking for -3 checks more than that some
    // warning was written.
    EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, "-3"), 1);
}

namespace {

#define REQUIRE_ZONE(zone)                                                          \
    do {                                                                            \
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + (zone))) \
            GTEST_SKIP() << "time zone data for " << (zone) << " is not installed"; \
    } while (0)

constexpr const char* kKey = "QUARNEL_TEST_TIME";

class UtilitiesStoredTime : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests below can
    // rely on the zone and the time being set.
    void SetUp() override {
        REQUIRE_ZONE("Asia/Kolkata");
        ASSERT_TRUE(w.app().clock().setZone("Asia/Kolkata"));
        // 10:00 UTC reads as 15:30 in this zone. The fraction is a whole number of 100 ns ticks,
        // so nothing is lost when the clock is read.
        w.app().clock().setNow(sys_days{year{2024} / 3 / 5} + hours{10} + nanoseconds(987'654'300));
    }
    // The tests compare times taken by separate calls and rely on the clock not moving in between;
    // none of them runs a frame.
    DateTime now() { return DateTimeTicks::localNow(w.app().clock()); }
    // The date is far from the clock's, so a result that came from the default cannot be mistaken
    // for a stored time. The fields are valid, which makes reading the optional here correct.
    DateTime fallback() const {
        return *DateTime::fromFields({2001, 2, 3, 4, 5, 6, 7}, DateTimeKind::Local);
    }

    tl::World w{tl::WorldOptions::quiet()};
};

}  // namespace

TEST_F(UtilitiesStoredTime, ReadsBackTheSameLocalTimeToTheTick) {
    // The three extra ticks are 300 ns, too small to survive rounding to a microsecond, so they
    // show that the time is kept exactly.
    const DateTime stored = now() + DateTime::Ticks(6 * 3600 * DateTime::kTicksPerSecond + 3);
    Utilities::StoreTime(kKey, stored);

    const std::string text = w.prefs().getString(kKey, "");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '-');
    // The stored text is compared with the encoder's own number, which ties the saved format to
    // the ticks with the local bit and not just to something GetTime can read.
    EXPECT_EQ(DateTimeTicks::parseText(text), DateTimeTicks::encode(stored, w.app().clock()));

    const DateTime back = Utilities::GetTime(kKey, fallback());
    EXPECT_EQ(back.ticks(), stored.ticks());
    EXPECT_EQ(back.kind(), DateTimeKind::Local);
    const DateTime::Fields f = back.fields();
    EXPECT_EQ(f.hour, 21);  // 15:30 local now, six hours on
    EXPECT_EQ(f.minute, 30);
    // 987,654,300 ns are 9,876,543 ticks, and the three added above make 9,876,546.
    EXPECT_EQ(f.subSecondTicks, 9'876'543 + 3);
}

TEST_F(UtilitiesStoredTime, AnAbsentKeyGivesTheDefaultQuietly) {
    EXPECT_EQ(Utilities::GetTime(kKey, fallback()), fallback());
    // A key that was not written yet is the normal first start, so it must not fill the log the
    // way damaged text does.
    EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, ""), 0);
}

TEST_F(UtilitiesStoredTime, TextThatIsNotAStoredTimeGivesTheDefaultWithAWarning) {
    // The first three are not plain decimal text and the last does not fit in 64 bits. The two
    // between them parse but are no local time: 42 lacks the local bit and -1 has the UTC bit set
    // as well.
    const std::string cases[] = {
        "tomorrow", "12 ", "-8586614000773552192x", "42", "-1", "99999999999999999999",
    };
    for (const std::string& text : cases) {
        // The log is emptied for each text, so the counts below belong to this one alone.
        w.log().clearRecent();
        w.prefs().setString(kKey, text);
        EXPECT_EQ(Utilities::GetTime(kKey, fallback()), fallback()) << text;
        EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, kKey), 1) << text;
        // The warning has to name the default that was used as well as the key, so the log shows
        // which time the caller got.
        EXPECT_EQ(linesWith(w, tl::LogLevel::Warning, "2001-02-03 04:05:06"), 1) << text;
    }
}

TEST_F(UtilitiesStoredTime, ATimeWhoseInstantIsOffTheCalendarLeavesTheKeyAlone) {
    Utilities::StoreTime(kKey, now());
    const std::string before = w.prefs().getString(kKey, "");
    // Midnight of the first day, east of Greenwich, was still the last year before it in UTC.
    Utilities::StoreTime(kKey, DateTime());
    // The default date is tick 0, and taking off 5:30 would put it below the start of the
    // calendar. It therefore has no number to store, and the earlier text must stay rather than be
    // cleared or overwritten.
    EXPECT_EQ(w.prefs().getString(kKey, ""), before);
    EXPECT_EQ(linesWith(w, tl::LogLevel::Error, kKey), 1);
    // After the refused store a reader still gets the earlier time and not the default.
    EXPECT_EQ(Utilities::GetTime(kKey, fallback()), now());
}
