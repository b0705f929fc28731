#pragma once
// The date and time of the machine: UTC now, and the local time of the time zone in force.
// Tests can fix or move "now" and pick a zone; the zone is the process's (TZ), so a clock
// that set one puts the original back when it goes. A run that must repeat itself can start
// "now" at a given moment and move it on with its own clock, and read local time at a fixed
// UTC offset, whatever the machine's zone.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tl {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;                 // 0 = Sunday
    std::chrono::seconds offset{0};  // local time minus UTC
};

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    // Seconds gone by since a start; read whenever "now" is asked for.
    using ElapsedSource = std::function<double()>;

    WallClock() = default;
    ~WallClock();
    WallClock(const WallClock&) = delete;
    WallClock& operator=(const WallClock&) = delete;

    // The system time, unless it was fixed, moved or set to follow an elapsed-time source.
    TimePoint nowUtc() const;
    void setNow(TimePoint now);                            // fixed here until moved on or released
    void advance(std::chrono::system_clock::duration by);  // on top of fixed or running time
    // "Now" is `start` plus the source's seconds from here on, until setNow or useSystemTime.
    // A source that gives a negative or non-finite number counts as no time gone by.
    void followElapsed(TimePoint start, ElapsedSource elapsedSeconds);
    void useSystemTime();

    // The offset from UTC at that instant under the zone's rules (daylight saving included),
    // or the fixed offset when one is set.
    std::chrono::seconds utcOffsetAt(TimePoint at) const;
    LocalDateTime localAt(TimePoint at) const;
    LocalDateTime localNow() const { return localAt(nowUtc()); }

    // An IANA zone name ("Asia/Kolkata"); empty restores the zone the process started with.
    // A name that is malformed or not installed is an error line and changes nothing.
    bool setZone(const std::string& zone);
    const std::string& zone() const { return zone_; }

    // Local time at one offset all year round, in place of the zone's rules; empty goes back
    // to the zone. An offset of a day or more is an error line and changes nothing.
    bool setFixedUtcOffset(std::optional<std::chrono::seconds> offset);
    std::optional<std::chrono::seconds> fixedUtcOffset() const { return fixedOffset_; }

  private:
    void restoreZone();

    std::optional<TimePoint> fixedNow_;
    ElapsedSource elapsed_;
    TimePoint elapsedStart_;
    std::optional<std::chrono::seconds> fixedOffset_;
    std::chrono::system_clock::duration offset_{0};
    std::string zone_;
    bool zoneChanged_ = false;
    bool hadOriginalTz_ = false;
    std::string originalTz_;
};

}  // namespace tl
