// Dates as ticks, and the stored number of a local date and time: the calendar, the UTC
// offset taken off and put back under real zone rules, and numbers that are not such a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "platform/app/app.h"
#include "platform/app/wall_clock.h"
#include "platform/core/world.h"
#include "services/date_time.h"
#include "services/date_time_ticks.h"

using Quarnel::DateTime;
using Quarnel::DateTimeKind;
using Quarnel::DateTimeTicks;
using namespace std::chrono;

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on.
#define REQUIRE_ZONE(zone)                                                          \
    do {                                                                            \
        if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + (zone))) \
            GTEST_SKIP() << "time zone data for " << (zone) << " is not installed"; \
    } while (0)

constexpr std::int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
// With 10,000,000 ticks of 100 ns to a second, an hour is 36,000,000,000 ticks, which needs a
// 64-bit type.
constexpr std::int64_t kTicksPerHour = 3600 * kTicksPerSecond;

// Fields off the calendar fail the test here but give a default date, so the caller goes on
// without reading an empty optional. An ASSERT would not compile in a function that returns a
// value. The last argument is in ticks within the second.
DateTime at(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind, std::int64_t sub = 0) {
    const std::optional<DateTime> t = DateTime::fromFields({y, mo, d, h, mi, s, sub}, kind);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime());
}

// Builds an instant for the device clock straight from the standard calendar types, so setting the
// clock does not depend on the DateTime code under test.
tl::WallClock::TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace

TEST(UtilitiesDateTime, TicksCountFromTheFirstDayOfYearOneOnTheGregorianCalendar) {
    // Known tick counts of the 100 ns calendar.
    struct Case {
        int y, mo, d, h, mi, s;
        std::int64_t ticks;
    };
    // 2000 is divisible by 400 and so a leap year: January's 31 days and February's 29 put 1 March
    // 60 days after New Year. The last row is the start of the final second, and the calendar's
    // last tick comes kTicksPerSecond - 1 later.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, 86'400 * kTicksPerSecond},
        {1970, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks},
        {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
        {2000, 3, 1, 0, 0, 0, 630'822'816'000'000'000 + 60LL * 86'400 * kTicksPerSecond},
        {9999, 12, 31, 23, 59, 59, DateTime::kMaxTicks - (kTicksPerSecond - 1)},
    };
    for (const Case& c : cases) {
        const DateTime t = at(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Utc);
        EXPECT_EQ(t.ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
        // Each case is also taken apart again, so an error in one direction cannot hide behind a
        // matching tick count.
        const DateTime::Fields f = t.fields();
        EXPECT_EQ(f.year, c.y);
        EXPECT_EQ(f.month, c.mo);
        EXPECT_EQ(f.day, c.d);
        EXPECT_EQ(f.hour, c.h);
        EXPECT_EQ(f.minute, c.mi);
        EXPECT_EQ(f.second, c.s);
    }
}

TEST(UtilitiesDateTime, FieldsOffTheCalendarAreRefused) {
    // Each row breaks a single field and leaves the rest valid, so a refusal can be put down to
    // that field. The last row shows that the ticks within a second stop at kTicksPerSecond - 1.
    const DateTime::Fields bad[] = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 0, kTicksPerSecond},
    };
    for (const DateTime::Fields& f : bad)
        EXPECT_FALSE(DateTime::fromFields(f, DateTimeKind::Local))
            << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute;
    // The counterpart of the refused 29 February 2023: the same day exists in 2024, so the check
    // has to know leap years.
    EXPECT_TRUE(DateTime::fromFields({2024, 2, 29, 0, 0, 0, 0}, DateTimeKind::Local));
    // These are the nearest values outside the range, as 0 and kMaxTicks are both valid.
    EXPECT_FALSE(DateTime::fromTicks(-1, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::fromTicks(DateTime::kMaxTicks + 1, DateTimeKind::Utc));
}

TEST(UtilitiesDateTime, SpansAddAndSubtractAndStopAtTheCalendarsEnds) {
    const DateTime t = at(2024, 12, 31, 23, 0, 0, DateTimeKind::Local);
    // 23:00 plus six and a half hours is 05:30 the next day, which carries through the day, the
    // month and the year at once. The kind has to come through the sum unchanged.
    const DateTime later = t + duration_cast<DateTime::Ticks>(hours(6) + minutes(30));
    const DateTime::Fields f = later.fields();
    EXPECT_EQ(f.year, 2025);
    EXPECT_EQ(f.day, 1);
    EXPECT_EQ(f.hour, 5);
    EXPECT_EQ(f.minute, 30);
    EXPECT_EQ(later.kind(), DateTimeKind::Local);
    // That is 23,400 seconds, or 234,000,000,000 ticks, and the reversed difference must be the
    // same number below zero.
    EXPECT_EQ((later - t).count(), 6 * kTicksPerHour + 30 * 60 * kTicksPerSecond);
    EXPECT_EQ((t - later).count(), -(later - t).count());

    // Adding the largest span would overflow a 64-bit sum, so the result has to be clamped to the
    // calendar's end rather than wrap round.
    EXPECT_EQ((t + DateTime::Ticks::max()).ticks(), DateTime::kMaxTicks);
    EXPECT_EQ((t - DateTime::Ticks::max()).ticks(), 0);
    // The smallest span is the harder case: its negation does not fit in 64 bits, so subtracting
    // it cannot be done by adding its opposite.
    EXPECT_EQ((t + DateTime::Ticks::min()).ticks(), 0);
    EXPECT_EQ((t - DateTime::Ticks::min()).ticks(), DateTime::kMaxTicks);
}

TEST(UtilitiesDateTime, StoredNumberIsTheUtcTicksWithTheLocalBitSet) {
    REQUIRE_ZONE("Asia/Kolkata");
    tl::World w;
    tl::WallClock& clock = w.app().clock();
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));  // UTC+05:30 all year
    // 15:30 less the offset of 5:30 is 10:00 UTC. The odd ticks within the second are the same on
    // both sides, so any rounding on the way would show.
    const DateTime local = at(2024, 3, 5, 15, 30, 0, DateTimeKind::Local, 1'234'567);
    const DateTime utcTime = at(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc, 1'234'567);

    const std::optional<std::int64_t> stored = DateTimeTicks::encode(local, clock);
    ASSERT_TRUE(stored);
    // The local mark is bit 63, the sign bit of the signed number, so a stored local time is
    // negative and its text starts with a minus.
    EXPECT_LT(*stored, 0);
    // The comparison is made on unsigned values so that the top bit can be set and compared as a
    // plain bit.
    EXPECT_EQ(std::uint64_t(*stored), std::uint64_t(utcTime.ticks()) | (std::uint64_t(1) << 63));
    // The lowest 64-bit number has that bit alone set, so taking it away leaves the bare UTC
    // ticks.
    EXPECT_EQ(*stored - std::numeric_limits<std::int64_t>::min(), utcTime.ticks());
    EXPECT_EQ(DateTimeTicks::toText(*stored).front(), '-');

    // Decoding removes the bit and puts the zone's offset back, so the result must match in ticks
    // and again be marked as local.
    const std::optional<DateTime> back = DateTimeTicks::decode(*stored, clock);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, local);
    EXPECT_EQ(back->kind(), DateTimeKind::Local);
    // A UTC value encodes as the same instant.
    EXPECT_EQ(DateTimeTicks::encode(utcTime, clock), stored);
}

TEST(UtilitiesDateTime, DaylightSavingOffsetsAreThoseInForceAtThatTime) {
    REQUIRE_ZONE("Europe/Berlin");
    tl::World w;
    tl::WallClock& clock = w.app().clock();
    ASSERT_TRUE(clock.setZone("Europe/Berlin"));
    struct Case {
        DateTime local;
        DateTime utc;
    };
    // Winter is one hour ahead, 12:00 to 11:00, and summer two, 12:00 to 10:00. On the day of the
    // jump 01:30 and 03:30 read two hours apart but are one hour apart in UTC, 00:30 and 01:30, so
    // one offset for the whole day would be wrong.
    const Case cases[] = {
        {at(2024, 1, 15, 12, 0, 0, DateTimeKind::Local),
         at(2024, 1, 15, 11, 0, 0, DateTimeKind::Utc)},
        {at(2024, 7, 15, 12, 0, 0, DateTimeKind::Local),
         at(2024, 7, 15, 10, 0, 0, DateTimeKind::Utc)},
        // Just after the spring jump (02:00 became 03:00 on 31 March 2024).
        {at(2024, 3, 31, 3, 30, 0, DateTimeKind::Local),
         at(2024, 3, 31, 1, 30, 0, DateTimeKind::Utc)},
        {at(2024, 3, 31, 1, 30, 0, DateTimeKind::Local),
         at(2024, 3, 31, 0, 30, 0, DateTimeKind::Utc)},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> toUtc = DateTimeTicks::toUtc(c.local, clock);
        ASSERT_TRUE(toUtc);
        EXPECT_EQ(*toUtc, c.utc) << c.local.text();
        const std::optional<std::int64_t> stored = DateTimeTicks::encode(c.local, clock);
        ASSERT_TRUE(stored);
        // The way back has to choose the offset from the UTC instant, not from the local reading,
        // and must still end at the same local time.
        EXPECT_EQ(DateTimeTicks::decode(*stored, clock), c.local) << c.local.text();
    }
}

TEST(UtilitiesDateTime, AStoredTimeKeepsItsInstantWhenTheZoneChanges) {
    // Both zones are asked for before anything else, so a machine that lacks one skips the test as
    // a whole.
    REQUIRE_ZONE("Asia/Kolkata");
    REQUIRE_ZONE("America/New_York");
    tl::World w;
    tl::WallClock& clock = w.app().clock();
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));
    const std::optional<std::int64_t> stored =
        DateTimeTicks::encode(at(2024, 3, 5, 15, 30, 0, DateTimeKind::Local), clock);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(clock.setZone("America/New_York"));  // UTC-05:00 in March before the 10th
    // 15:30 at +05:30 is 10:00 UTC, and at -05:00 that instant reads 05:00. What is kept is the
    // instant and not the clock reading.
    EXPECT_EQ(DateTimeTicks::decode(*stored, clock), at(2024, 3, 5, 5, 0, 0, DateTimeKind::Local));
}

TEST(UtilitiesDateTime, NowOnTheDevicesClockReadsInItsZone) {
    REQUIRE_ZONE("Asia/Kolkata");
    tl::World w;
    tl::WallClock& clock = w.app().clock();
    ASSERT_TRUE(clock.setZone("Asia/Kolkata"));
    // A tick is 100 ns, so 123,456,789 ns become 1,234,567 ticks and the remaining 89 ns are
    // dropped, not rounded.
    clock.setNow(utc(2024, 3, 5, 10, 0, 0) + nanoseconds(123'456'789));
    EXPECT_EQ(DateTimeTicks::utcNow(clock), at(2024, 3, 5, 10, 0, 0, DateTimeKind::Utc, 1'234'567));
    EXPECT_EQ(DateTimeTicks::localNow(clock),
              at(2024, 3, 5, 15, 30, 0, DateTimeKind::Local, 1'234'567));
}

TEST(UtilitiesDateTime, NumbersThatAreNotALocalTimeDoNotDecode) {
    tl::World w;
    const tl::WallClock& clock = w.app().clock();
    const std::int64_t localFlag = std::numeric_limits<std::int64_t>::min();
    // The rows cover both reasons for refusal: flag bits that do not mark a local time, and a
    // proper local mark on ticks beyond the calendar.
    const std::int64_t cases[] = {
        0,                                     // no local bit
        630'822'816'000'000'000,               // plain ticks
        std::int64_t(std::uint64_t(1) << 62),  // the UTC bit
        -1,                                    // every bit, the UTC one too
        localFlag + DateTime::kMaxTicks + 1,   // after the calendar's end
    };
    for (std::int64_t stored : cases) EXPECT_FALSE(DateTimeTicks::decode(stored, clock)) << stored;
    // The accepted counterpart lies in the middle of the calendar. No zone is set in this test,
    // and there no offset can push the result past either end.
    EXPECT_TRUE(DateTimeTicks::decode(localFlag + DateTime::kMaxTicks / 2, clock));
}

TEST(UtilitiesDateTime, OnlyPlainDecimalTextParses) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The lowest 64-bit number is accepted, while one further down is refused rather than clamped
    // to it. Blanks, a plus sign and a decimal point are refused as well, so the whole text has to
    // be the number.
    const Case cases[] = {
        {"-8586614000773552192", -8586614000773552192LL},
        {"42", 42},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {" 42", std::nullopt},
        {"42 ", std::nullopt},
        {"+42", std::nullopt},
        {"4.2", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTimeTicks::parseText(c.text), c.value) << c.text;
}
