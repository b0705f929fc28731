// The wall clock: fixed and moved "now", UTC offsets and local dates under real zone rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/app.h"
#include "platform/app/wall_clock.h"
#include "platform/core/world.h"

// Not all of tl: its seconds() awaiter would clash with std::chrono::seconds.
using tl::LocalDateTime;
using tl::LogLevel;
using tl::LogLine;
using tl::WallClock;
using tl::World;
using tl::WorldOptions;
using namespace std::chrono;

namespace {

// Tests the wall clock with a fixed, shifted, system or followed "now", and the local dates read
// from it under named zones or a fixed offset. A typical test sets the zone, sets an instant built
// by utc(), and compares localNow() or utcOffsetAt() with values worked out by hand. Zones act
// through the process-wide TZ variable, which tests and clocks share. Tests that need zone data
// start with this check; it is a macro because GTEST_SKIP returns from the function it stands in,
// which has to be the test body.
#define REQUIRE_ZONE(zone)                                                             \
    do {                                                                               \
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + (zone)))    \
            GTEST_SKIP() << "time zone data for " << (zone)                            \
                         << " is not installed (/usr/share/zoneinfo; package tzdata)"; \
    } while (0)

// Adds the time of day to a day count since 1970 in UTC, so the result depends on no zone, not
// even one that a test has just set.
WallClock::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Keeps an unset TZ apart from an empty one, and copies the text, since the pointer from getenv
// may not survive a later change of the environment.
std::optional<std::string> tzNow() {
    const char* tz = std::getenv("TZ");
    return tz ? std::optional<std::string>(tz) : std::nullopt;
}

void expectLocal(const LocalDateTime& t, int y, int mo, int d, int h, int mi, int s,
                 seconds offset) {
    EXPECT_EQ(t.year, y);
    EXPECT_EQ(t.month, mo);
    EXPECT_EQ(t.day, d);
    EXPECT_EQ(t.hour, h);
    EXPECT_EQ(t.minute, mi);
    EXPECT_EQ(t.second, s);
    EXPECT_EQ(t.offset, offset);
}

class AppWallClock : public ::testing::Test {
  protected:
    // Must come before clock, which is a reference into this world's app.
    World w{WorldOptions::quiet()};
    WallClock& clock = w.app().clock();
};

}  // namespace

TEST_F(AppWallClock, FixedInstantInUtc) {
    REQUIRE_ZONE("UTC");
    ASSERT_TRUE(clock.setZone("UTC"));
    const auto at = utc(2024, 2, 29, 13, 45, 30);
    clock.setNow(at);
    EXPECT_EQ(clock.nowUtc(), at);
    const LocalDateTime t = clock.localNow();
    expectLocal(t, 2024, 2, 29, 13, 45, 30, seconds{0});
    EXPECT_EQ(t.weekday, 4);  // a Thursday
}

TEST_F(AppWallClock, KolkataIsFiveAndAHalfHoursAhead) {
    REQUIRE_ZONE("Asia/Kolkata");
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));
    EXPECT_EQ(clock.zone(), "Asia/Kolkata");
    clock.setNow(utc(2024, 2, 29, 20, 45, 30));
    // 20:45:30 plus 5:30 is 26:15:30, which is 02:15:30 on the next day; after 29 February in a
    // leap year that is 1 March.
    expectLocal(clock.localNow(), 2024, 3, 1, 2, 15, 30, hours{5} + minutes{30});
    EXPECT_EQ(clock.utcOffsetAt(utc(2024, 7, 1, 0, 0, 0)), seconds{19800});
}

TEST_F(AppWallClock, NewYorkOffsetFollowsDaylightSaving) {
    REQUIRE_ZONE("America/New_York");
    ASSERT_TRUE(clock.setZone("America/New_York"));
    EXPECT_EQ(clock.utcOffsetAt(utc(2024, 1, 15, 12, 0, 0)), -hours{5});
    EXPECT_EQ(clock.utcOffsetAt(utc(2024, 7, 15, 12, 0, 0)), -hours{4});

    // Clocks went from 02:00 straight to 03:00 on 10 March 2024 (07:00 UTC).
    clock.setNow(utc(2024, 3, 10, 6, 59, 59));
    expectLocal(clock.localNow(), 2024, 3, 10, 1, 59, 59, -hours{5});
    clock.advance(seconds{1});
    // One second later it is 07:00:00 UTC, and the offset is now four hours instead of five:
    // 03:00:00 local, with no reading between 02:00 and 03:00.
    expectLocal(clock.localNow(), 2024, 3, 10, 3, 0, 0, -hours{4});
}

TEST_F(AppWallClock, AdvanceMovesAFixedNowAcrossDaysAndYears) {
    REQUIRE_ZONE("UTC");
    ASSERT_TRUE(clock.setZone("UTC"));
    clock.setNow(utc(2023, 12, 31, 23, 30, 0));
    clock.advance(hours{1});
    expectLocal(clock.localNow(), 2024, 1, 1, 0, 30, 0, seconds{0});
    // From 1 January, 31 days lead to 1 February and 28 more to the 29th, a date that exists only
    // because 2024 is a leap year.
    clock.advance(hours{24 * 59});
    expectLocal(clock.localNow(), 2024, 2, 29, 0, 30, 0, seconds{0});
    // Frames pass, the fixed time stays.
    w.runFrames(5);
    EXPECT_EQ(clock.nowUtc(), utc(2024, 2, 29, 0, 30, 0));
}

TEST_F(AppWallClock, AdvanceOnSystemTimeAddsToTheRealClock) {
    const auto before = system_clock::now();
    // The five seconds of slack keep small differences between two clock readings from failing the
    // test.
    EXPECT_LE(before - seconds{5}, clock.nowUtc());
    EXPECT_LE(clock.nowUtc(), system_clock::now() + seconds{5});
    clock.advance(hours{48});
    const auto moved = clock.nowUtc();
    // This bound needs no slack: the clock was read after before was taken, so it is at least 48
    // hours past it.
    EXPECT_GE(moved, before + hours{48});
    EXPECT_LE(moved, system_clock::now() + hours{48} + seconds{5});
    clock.useSystemTime();
    // Going back to system time also drops the 48 hours added by advance; otherwise this reading
    // would be two days ahead.
    EXPECT_LE(clock.nowUtc(), system_clock::now() + seconds{5});
}

TEST_F(AppWallClock, EmptyZoneAndTheClockGoingAwayRestoreTheOriginalZone) {
    REQUIRE_ZONE("Asia/Kolkata");
    const auto original = tzNow();
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));
    // Setting a zone changes TZ for the whole process, which is why the value found at the start
    // has to be restored.
    EXPECT_EQ(tzNow(), std::optional<std::string>("Asia/Kolkata"));
    ASSERT_TRUE(clock.setZone(""));
    EXPECT_EQ(tzNow(), original);
    EXPECT_EQ(clock.zone(), "");
    {
        WallClock other;
        ASSERT_TRUE(other.setZone("Asia/Kolkata"));
        // The first clock has no zone of its own at this point, yet it reads Kolkata time, because
        // the other clock's zone is in the shared TZ.
        EXPECT_EQ(clock.utcOffsetAt(utc(2024, 1, 1, 0, 0, 0)), seconds{19800});
    }
    // The inner clock was destroyed at the end of the block without an explicit reset, so its
    // destructor must have put TZ back.
    EXPECT_EQ(tzNow(), original);
}

TEST_F(AppWallClock, BadZoneNamesAreRefusedAndChangeNothing) {
    REQUIRE_ZONE("Asia/Kolkata");
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));
    // The names cover climbing out of the zone folder, an absolute path, a zone that does not
    // exist, a character outside zone names, an empty path component, and a folder in place of a
    // zone file.
    for (const char* bad : {"../../etc/passwd", "/etc/localtime", "Mars/Olympus_Mons",
                            "Asia/Kolkata;ls", "Asia//Kolkata", "Asia", "Asia/"}) {
        EXPECT_FALSE(clock.setZone(bad)) << bad;
        EXPECT_EQ(clock.zone(), "Asia/Kolkata");
        EXPECT_EQ(clock.utcOffsetAt(utc(2024, 1, 1, 0, 0, 0)), seconds{19800});
    }
    int errors = 0;
    for (const LogLine& l : w.log().recent()) errors += l.level == LogLevel::Error;
    // One error for each of the seven names; the comparison in the loop adds 1 for an error line
    // and 0 otherwise.
    EXPECT_EQ(errors, 7);
}

TEST_F(AppWallClock, AFixedOffsetReadsLocalTimeAllYearWhateverTheZone) {
    REQUIRE_ZONE("America/New_York");
    ASSERT_TRUE(clock.setZone("America/New_York"));
    ASSERT_TRUE(clock.setFixedUtcOffset(hours{5} + minutes{30}));
    // Summer and winter alike: the zone's daylight saving plays no part.
    for (const auto at : {utc(2024, 1, 15, 12, 0, 0), utc(2024, 7, 15, 12, 0, 0)})
        EXPECT_EQ(clock.utcOffsetAt(at), hours{5} + minutes{30});
    clock.setNow(utc(2024, 2, 29, 20, 45, 30));
    const LocalDateTime t = clock.localNow();
    expectLocal(t, 2024, 3, 1, 2, 15, 30, hours{5} + minutes{30});
    EXPECT_EQ(t.weekday, 5);  // a Friday

    // West of UTC the reading falls back across the year's end.
    ASSERT_TRUE(clock.setFixedUtcOffset(-(hours{9} + minutes{30})));
    clock.setNow(utc(2025, 1, 1, 3, 0, 0));
    const LocalDateTime west = clock.localNow();
    // 03:00 minus 9:30 is six and a half hours before midnight, so 17:30 on the last day of the
    // old year.
    expectLocal(west, 2024, 12, 31, 17, 30, 0, -(hours{9} + minutes{30}));
    EXPECT_EQ(west.weekday, 2);  // a Tuesday

    // Passing nullopt lifts the fixed offset. The zone set at the start was kept underneath, so
    // July in New York reads four hours behind UTC again.
    ASSERT_TRUE(clock.setFixedUtcOffset(std::nullopt));
    EXPECT_EQ(clock.utcOffsetAt(utc(2024, 7, 15, 12, 0, 0)), -hours{4}) << "the zone's rules again";
}

TEST_F(AppWallClock, AnOffsetOfADayOrMoreIsRefusedAndKeepsTheOneInForce) {
    ASSERT_TRUE(clock.setFixedUtcOffset(hours{14}));
    // One minute below the limit is still accepted. It then serves as the value that each refused
    // call must leave in place.
    EXPECT_TRUE(clock.setFixedUtcOffset(hours{23} + minutes{59}));
    for (const seconds bad : {seconds{hours{24}}, -seconds{hours{24}}, seconds{hours{100}}}) {
        EXPECT_FALSE(clock.setFixedUtcOffset(bad)) << bad.count();
        EXPECT_EQ(clock.fixedUtcOffset(), std::optional<seconds>(hours{23} + minutes{59}));
    }
    int errors = 0;
    for (const LogLine& l : w.log().recent()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 3);
}

TEST_F(AppWallClock, NowFollowsTheElapsedSourceFromItsStart) {
    const auto start = utc(2026, 12, 24, 4, 30, 0);
    double elapsed = 0;
    // The lambda holds elapsed by reference, so each assignment below moves the clock without
    // another call to it.
    clock.followElapsed(start, [&elapsed] { return elapsed; });
    EXPECT_EQ(clock.nowUtc(), start);
    elapsed = 9.25;
    EXPECT_EQ(clock.nowUtc(), start + milliseconds{9250});
    clock.advance(hours{6});
    EXPECT_EQ(clock.nowUtc(), start + hours{6} + milliseconds{9250});
    // Nonsense from the source is no time gone by (advance still counts).
    for (const double odd : {-3.0, std::nan(""), HUGE_VAL}) {
        elapsed = odd;
        // A negative, a NaN and an infinite reading each count as zero seconds, leaving only the
        // six hours from advance.
        EXPECT_EQ(clock.nowUtc(), start + hours{6}) << odd;
    }
    // Beyond what the clock can count it stops at its end.
    elapsed = 1e300;
    // Converting so large a double to an integer count would be undefined, so the time has to be
    // limited first. With 64-bit nanoseconds since 1970 the end lies in the year 2262, beyond the
    // roughly 2226 asked for here.
    EXPECT_GT(clock.nowUtc(), start + hours{24 * 365 * 200});

    // Fixing "now" ends the following; so does going back to the system time.
    elapsed = 1;
    clock.setNow(start);
    // The source moves on, but a fixed "now" no longer reads it.
    elapsed = 2;
    EXPECT_EQ(clock.nowUtc(), start);
    clock.followElapsed(start, [&elapsed] { return elapsed; });
    clock.useSystemTime();
    EXPECT_LE(system_clock::now() - seconds{5}, clock.nowUtc());
    EXPECT_LE(clock.nowUtc(), system_clock::now() + seconds{5});
}

TEST_F(AppWallClock, FollowingTheWorldsRealClockMovesWithItsFramesOnly) {
    const auto start = utc(2026, 12, 24, 4, 30, 0);
    clock.followElapsed(start, [this] { return w.clock().realTime(); });
    w.setFrameTime(1.0f / 64);  // exact in binary: 64 frames are one second to the nanosecond
    // 192 frames of 1/64 second make exactly three seconds, so the comparison can be for equality.
    w.runFrames(64 * 3);
    EXPECT_EQ(clock.nowUtc(), start + seconds{3});
    // Game time stopping does not stop the real clock.
    w.clock().setTimeScale(0);
    w.runFrames(64);
    // With the time scale at zero, 64 more frames still add one second, since realTime() is not
    // scaled.
    EXPECT_EQ(clock.nowUtc(), start + seconds{4});
}
