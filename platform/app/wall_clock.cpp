/*
 * Tells the time from one of three sources and converts instants to local calendar readings.
 * nowUtc() prefers a fixed instant, then a start plus an elapsed-seconds source, then the system
 * clock; advance() shifts whichever is active. Local readings use a fixed UTC offset if one is
 * set, otherwise the C library's zone rules. setZone() steers those rules through the TZ variable,
 * which the whole process shares, so the original value is saved and put back later.
 */
#include "platform/app/wall_clock.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"

namespace tl {

namespace {

std::string zoneInfoDir() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

// Zone names become a path under the zone directory: letters, digits, '_', '-', '+' and
// '/' between parts, never "..", never absolute.
bool wellFormedZone(const std::string& zone) {
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.back() == '/') return false;
    for (char c : zone) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                        c == '+' || c == '/';
        if (!ok) return false;
    }
    return zone.find("..") == std::string::npos && zone.find("//") == std::string::npos;
}

bool toLocalTm(WallClock::TimePoint at, tm& out) {
    // Floor, not truncation: half a second before 1970 must read as 23:59:59, not 00:00:00.
    const time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
    return localtime_r(&t, &out) != nullptr;
}

// The calendar reading of an instant shifted by a fixed offset: no zone rules involved.
LocalDateTime localAtOffset(WallClock::TimePoint at, std::chrono::seconds offset) {
    using namespace std::chrono;
    // The shift comes before the split into day and time, so the date rolls over too: 23:30 UTC on
    // 31 December at +3600 s reads 00:30 on 1 January.
    const sys_seconds local = floor<seconds>(at) + offset;
    const sys_days day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{local - day};
    LocalDateTime out;
    out.year = int(date.year());
    out.month = int(unsigned(date.month()));
    out.day = int(unsigned(date.day()));
    out.hour = int(time.hours().count());
    out.minute = int(time.minutes().count());
    out.second = int(time.seconds().count());
    // Sunday is 0, the same numbering as tm_wday in localAt().
    out.weekday = int(weekday{day}.c_encoding());
    out.offset = offset;
    return out;
}

}  // namespace

WallClock::~WallClock() {
    restoreZone();
}

WallClock::TimePoint WallClock::nowUtc() const {
    using Seconds = std::chrono::duration<double>;
    if (fixedNow_) return *fixedNow_;
    if (!elapsed_) return std::chrono::system_clock::now() + offset_;
    const TimePoint start = elapsedStart_ + offset_;
    // Nonsense from the source is no time gone by; the clock counts no further than it can.
    double seconds = elapsed_();
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Seconds left between the start and the last instant the clock can hold. One second is held
    // back so that rounding in the doubles cannot push the sum into overflow.
    const double room = Seconds(TimePoint::max().time_since_epoch()).count() -
                        Seconds(start.time_since_epoch()).count() - 1;
    return start +
           std::chrono::duration_cast<TimePoint::duration>(Seconds(std::min(seconds, room)));
}

void WallClock::setNow(TimePoint now) {
    fixedNow_ = now;
    // offset_ may stay as it is: a fixed instant ignores it, and both ways back to a running clock
    // clear it.
    elapsed_ = nullptr;
}

void WallClock::followElapsed(TimePoint start, ElapsedSource elapsedSeconds) {
    fixedNow_.reset();
    offset_ = {};
    elapsedStart_ = start;
    elapsed_ = std::move(elapsedSeconds);
}

void WallClock::advance(std::chrono::system_clock::duration by) {
    if (fixedNow_) {
        *fixedNow_ += by;
    } else {
        // Shifts add up: two advances of an hour put a running clock two hours ahead.
        offset_ += by;
    }
}

void WallClock::useSystemTime() {
    fixedNow_.reset();
    elapsed_ = nullptr;
    offset_ = {};
}

bool WallClock::setFixedUtcOffset(std::optional<std::chrono::seconds> offset) {
    // Both signs are bounded: 86399 s is accepted, 86400 and -86400 are not. An empty optional
    // passes and hands local time back to the zone rules.
    if (offset && std::chrono::abs(*offset) >= std::chrono::hours{24}) {
        logError("UTC offset of " + std::to_string(offset->count()) +
                 " s refused: it is a day or more");
        return false;
    }
    fixedOffset_ = offset;
    return true;
}

std::chrono::seconds WallClock::utcOffsetAt(TimePoint at) const {
    if (fixedOffset_) return *fixedOffset_;
    tm local{};
    if (!toLocalTm(at, local)) {
        logWarning("The local time of that instant is unknown; UTC is used");
        return std::chrono::seconds{0};
    }
    return std::chrono::seconds{local.tm_gmtoff};
}

LocalDateTime WallClock::localAt(TimePoint at) const {
    // While an offset is fixed, the zone chosen with setZone() has no effect on readings.
    if (fixedOffset_) return localAtOffset(at, *fixedOffset_);
    tm local{};
    if (!toLocalTm(at, local)) {
        logWarning("The local time of that instant is unknown");
        return {};
    }
    LocalDateTime out;
    // tm counts years from 1900 and months from 0, so 126 and 0 mean January 2026.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.weekday = local.tm_wday;
    out.offset = std::chrono::seconds{local.tm_gmtoff};
    return out;
}

bool WallClock::setZone(const std::string& zone) {
    if (zone.empty()) {
        restoreZone();
        return true;
    }
    if (!wellFormedZone(zone)) {
        logError("Time zone '" + zone + "' refused: it is not a zone name");
        return false;
    }
    std::error_code ec;
    // The C library takes an unknown TZ name without complaint and falls back to UTC, so the
    // zone's file is looked for first.
    if (!std::filesystem::is_regular_file(std::filesystem::path(zoneInfoDir()) / zone, ec)) {
        logError("Time zone '" + zone + "' is not installed (" + zoneInfoDir() + ")");
        return false;
    }
    // Saved on the first change only; a second setZone() would otherwise record the first zone as
    // the original.
    if (!zoneChanged_) {
        const char* original = std::getenv("TZ");
        hadOriginalTz_ = original != nullptr;
        originalTz_ = original ? original : "";
        zoneChanged_ = true;
    }
    setenv("TZ", zone.c_str(), 1);
    // localtime_r need not reread TZ by itself, so tzset() has to follow every change.
    tzset();
    zone_ = zone;
    return true;
}

void WallClock::restoreZone() {
    if (!zoneChanged_) return;
    // Unset and empty TZ differ: unset means the system's default zone, empty means UTC.
    if (hadOriginalTz_) {
        setenv("TZ", originalTz_.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    zoneChanged_ = false;
    zone_.clear();
}

}  // namespace tl
