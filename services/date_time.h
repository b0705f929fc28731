#pragma once
// A date and time as a count of 100-nanosecond ticks since 0001-01-01 00:00:00 on the
// proleptic Gregorian calendar, marked as local, UTC or unspecified. A local one counts the
// wall-clock time of the device's zone; converting between local and UTC is DateTimeTicks'.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>

namespace Quarnel {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
  public:
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // 9999-12-31 23:59:59.9999999, the last tick of the calendar we keep.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00, where the system clock counts from.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    struct Fields {
        int year = 1, month = 1, day = 1;
        int hour = 0, minute = 0, second = 0;
        std::int64_t subSecondTicks = 0;  // 0 .. kTicksPerSecond - 1
    };

    DateTime() = default;  // 0001-01-01 00:00:00, unspecified

    // Empty when the ticks are outside 0 .. kMaxTicks.
    static std::optional<DateTime> fromTicks(std::int64_t ticks, DateTimeKind kind);
    // Empty when a field is out of its range (Feb 30, hour 24, year 0, ...).
    static std::optional<DateTime> fromFields(const Fields& fields, DateTimeKind kind);

    std::int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    Fields fields() const;
    // "2024-03-05 07:08:09.1234567" and the kind: for log lines.
    std::string text() const;

    // Clamped to the calendar's ends, so adding a long span never wraps around.
    DateTime operator+(Ticks span) const;
    DateTime operator-(Ticks span) const;
    // Tick difference, whatever the kinds (as the wall clock reads them).
    Ticks operator-(const DateTime& other) const { return Ticks(ticks_ - other.ticks_); }

    bool operator==(const DateTime&) const = default;
    // Order by ticks only, so a local and a UTC value compare by what they read.
    std::strong_ordering operator<=>(const DateTime& other) const {
        return ticks_ <=> other.ticks_;
    }

  private:
    DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Quarnel
