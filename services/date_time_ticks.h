#pragma once
// How a local date and time is kept as one signed 64-bit number: the low 62 bits hold the
// instant in UTC ticks (100 ns since 0001-01-01), bit 62 is clear and bit 63 marks it as a
// local time, so the number is the UTC ticks minus 2^63 and its text starts with "-".
// Going in, the local UTC offset at that moment is taken off; coming out, the offset in
// force at that instant is put back, so a stored time survives a change of time zone.
#include <cstdint>
#include <optional>
#include <string>

#include "services/date_time.h"

namespace tl {
class WallClock;
}

namespace Quarnel {

class DateTimeTicks {
  public:
    static constexpr std::uint64_t kLocalFlag = std::uint64_t(1) << 63;
    static constexpr std::uint64_t kUtcFlag = std::uint64_t(1) << 62;
    static constexpr std::uint64_t kTicksMask = kUtcFlag - 1;

    // Now, on the device's clock.
    static DateTime utcNow(const tl::WallClock& clock);
    static DateTime localNow(const tl::WallClock& clock);

    // The same instant in the other reading. Empty when it falls off the calendar's ends.
    // A value that is already of the asked kind comes back as it is; an unspecified one is
    // read as local time.
    static std::optional<DateTime> toUtc(const DateTime& time, const tl::WallClock& clock);
    static std::optional<DateTime> toLocal(const DateTime& time, const tl::WallClock& clock);

    // The stored number of a date and time (read as local unless it is UTC). Empty when its
    // UTC instant is off the calendar.
    static std::optional<std::int64_t> encode(const DateTime& time, const tl::WallClock& clock);
    // A local date and time back from its stored number. Empty unless bit 63 is set, bit 62
    // is clear and the ticks are a date of the calendar.
    static std::optional<DateTime> decode(std::int64_t stored, const tl::WallClock& clock);

    // The stored number as text and back: plain decimal, an optional "-", nothing else.
    static std::string toText(std::int64_t stored);
    static std::optional<std::int64_t> parseText(const std::string& text);
};

}  // namespace Quarnel
