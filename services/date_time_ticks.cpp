#include "services/date_time_ticks.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/app/wall_clock.h"

namespace Quarnel {

namespace {

using Ticks = DateTime::Ticks;

// The system clock counts nanoseconds in 64 bits (about 1678 to 2262); zone rules are
// looked up no further out than that, and the offsets at those ends hold beyond them.
constexpr std::int64_t kLookupLimitSeconds = 9'000'000'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The zone's offset, in ticks, at an instant given in UTC ticks.
std::int64_t offsetTicksAt(std::int64_t utcTicks, const tl::WallClock& clock) {
    std::int64_t seconds =
        floorDiv(utcTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond);
    seconds = std::clamp(seconds, -kLookupLimitSeconds, kLookupLimitSeconds);
    const tl::WallClock::TimePoint at{std::chrono::seconds(seconds)};
    return clock.utcOffsetAt(at).count() * DateTime::kTicksPerSecond;
}

// Ticks that may have left the calendar come back only when they are still on it.
std::optional<DateTime> shifted(std::int64_t ticks, std::int64_t by, DateTimeKind kind) {
    // Both stay far from the 64-bit limits: ticks are on the calendar, offsets under a day.
    return DateTime::fromTicks(ticks + by, kind);
}

}  // namespace

DateTime DateTimeTicks::utcNow(const tl::WallClock& clock) {
    const auto sinceEpoch = std::chrono::floor<Ticks>(clock.nowUtc().time_since_epoch()).count();
    const std::int64_t ticks =
        std::clamp<std::int64_t>(sinceEpoch + DateTime::kUnixEpochTicks, 0, DateTime::kMaxTicks);
    return *DateTime::fromTicks(ticks, DateTimeKind::Utc);
}

DateTime DateTimeTicks::localNow(const tl::WallClock& clock) {
    const DateTime utc = utcNow(clock);
    // The system clock's range is well inside the calendar, a day's offset included.
    return toLocal(utc, clock).value_or(DateTime());
}

std::optional<DateTime> DateTimeTicks::toLocal(const DateTime& time, const tl::WallClock& clock) {
    if (time.kind() != DateTimeKind::Utc)
        return DateTime::fromTicks(time.ticks(), DateTimeKind::Local);
    return shifted(time.ticks(), offsetTicksAt(time.ticks(), clock), DateTimeKind::Local);
}

std::optional<DateTime> DateTimeTicks::toUtc(const DateTime& time, const tl::WallClock& clock) {
    if (time.kind() == DateTimeKind::Utc) return time;
    const std::int64_t local = time.ticks();
    // The offset in force at the local time: first a guess from the local reading itself,
    // then the offset at the instant that guess gives. Only when that one is consistent
    // (it maps back to the same local time) is it taken; a local time that a daylight-saving
    // jump skips keeps the first guess.
    const std::int64_t guess = offsetTicksAt(local, clock);
    std::int64_t offset = offsetTicksAt(local - guess, clock);
    if (offset != guess && offsetTicksAt(local - offset, clock) != offset) offset = guess;
    return shifted(local, -offset, DateTimeKind::Utc);
}

std::optional<std::int64_t> DateTimeTicks::encode(const DateTime& time,
                                                  const tl::WallClock& clock) {
    const std::optional<DateTime> utc = toUtc(time, clock);
    if (!utc) return std::nullopt;
    return static_cast<std::int64_t>(std::uint64_t(utc->ticks()) | kLocalFlag);
}

std::optional<DateTime> DateTimeTicks::decode(std::int64_t stored, const tl::WallClock& clock) {
    const std::uint64_t bits = static_cast<std::uint64_t>(stored);
    if ((bits & kLocalFlag) == 0 || (bits & kUtcFlag) != 0) return std::nullopt;
    const std::optional<DateTime> utc =
        DateTime::fromTicks(std::int64_t(bits & kTicksMask), DateTimeKind::Utc);
    if (!utc) return std::nullopt;
    return toLocal(*utc, clock);
}

std::string DateTimeTicks::toText(std::int64_t stored) {
    return std::to_string(stored);
}

std::optional<std::int64_t> DateTimeTicks::parseText(const std::string& text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace Quarnel
