/*
 * Converts between a tick count and calendar fields, and moves a DateTime by a span without
 * leaving the calendar. Both conversions go through a day number: daysFromCivil and civilFromDays
 * count from 1970-01-01, and kEpochDays shifts that to the 0001-01-01 base of the ticks. The
 * factories reject input outside the calendar, so the other methods rely on ticks between 0 and
 * kMaxTicks and do not check again.
 */
#include "services/date_time.h"

#include <cstdint>
#include <cstdio>

namespace Quarnel {

namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = DateTime::kUnixEpochTicks / kTicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to begin in March, which puts the leap day at its very end; January and
    // February count as months of the year before.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March is month 0 here, and (153 * month + 2) / 5 gives the days before a month: 0, 31, 61,
    // 92 and so on. 5 March gives 0 + 5 - 1 = day 4.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The divisions take out the leap days, so that the last day of a leap year does not spill
    // into the next: day 1460 gives (1460 - 1) / 365 = 3, where 1460 / 365 would give 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

const char* kindName(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Local:
            return "local";
        case DateTimeKind::Utc:
            return "UTC";
        case DateTimeKind::Unspecified:
            break;
    }
    return "unspecified";
}

}  // namespace

std::optional<DateTime> DateTime::fromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::fromFields(const Fields& f, DateTimeKind kind) {
    // The month is tested before the day because daysInMonth indexes its table with it.
    if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59 || f.subSecondTicks < 0 ||
        f.subSecondTicks >= kTicksPerSecond)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(f.year, f.month, f.day) + kEpochDays;
    const std::int64_t seconds = std::int64_t(f.hour) * 3600 + f.minute * 60 + f.second;
    return DateTime(days * kTicksPerDay + seconds * kTicksPerSecond + f.subSecondTicks, kind);
}

DateTime::Fields DateTime::fields() const {
    Fields f;
    civilFromDays(ticks_ / kTicksPerDay - kEpochDays, f.year, f.month, f.day);
    const std::int64_t inDay = ticks_ % kTicksPerDay;
    const std::int64_t seconds = inDay / kTicksPerSecond;
    f.hour = int(seconds / 3600);
    f.minute = int(seconds / 60 % 60);
    f.second = int(seconds % 60);
    f.subSecondTicks = inDay % kTicksPerSecond;
    return f;
}

std::string DateTime::text() const {
    const Fields f = fields();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%07lld (%s)", f.year, f.month,
                  f.day, f.hour, f.minute, f.second, static_cast<long long>(f.subSecondTicks),
                  kindName(kind_));
    return buf;
}

DateTime DateTime::operator+(Ticks span) const {
    const std::int64_t s = span.count();
    std::int64_t ticks = 0;
    // Tested by subtraction, since ticks_ + s could itself overflow. In the second test INT64_MIN
    // goes first because it cannot be negated.
    if (s > 0 && ticks_ > kMaxTicks - s) {
        ticks = kMaxTicks;
    } else if (s < 0 && (s == INT64_MIN || ticks_ < -s)) {
        ticks = 0;
    } else {
        ticks = ticks_ + s;
    }
    return DateTime(ticks, kind_);
}

DateTime DateTime::operator-(Ticks span) const {
    const std::int64_t s = span.count();
    // ticks_ is never negative, so the result of a hugely negative span is the last tick.
    if (s == INT64_MIN) return DateTime(kMaxTicks, kind_);
    return *this + Ticks(-s);
}

}  // namespace Quarnel
