/*
 * Turns the program's argument list into one CommandLine, or into the text of the first error met.
 * Each argument goes through a chain of comparisons that sets a flag or takes the next argument as
 * a value. Numbers, sizes and clock times have small strict parsers that must use up the whole
 * text, so a half-right value is refused. The one rule that joins two options, the time limit
 * against the frame rate, is checked after the loop, since they can come in either order.
 */
#include "main/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/adsdk/local_ad_provider.h"
#include "platform/core/log.h"

namespace trunkline {

namespace {

// Far past any real run, yet well inside the long long the frame counter is.
constexpr double kMostFrames = 1e15;

// Succeeds only if from_chars stops exactly at the end, so "60" passes while "60fps", " 60" and
// "+60" fail. A failed call may still have written to out ("60fps" leaves 60 there), so the result
// has to be checked before the number is used.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// Reads the text from left to right; every read either takes what it asked for or fails.
class TextReader {
  public:
    explicit TextReader(const std::string& text) : text_(text) {}
    bool atEnd() const { return at_ == text_.size(); }
    bool take(char c) {
        if (atEnd() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Exactly `count` decimal digits.
    bool digits(int count, int& out) {
        // A failed read doesn't rewind: digits already taken stay taken. Only a read of one digit
        // leaves the position untouched on failure, and the fraction loop in parseClockStart
        // relies on that.
        out = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            // The cast matters because isdigit is undefined for negative values, which a plain
            // char can hold for bytes outside ASCII.
            if (atEnd() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return false;
            out = out * 10 + (text_[at_] - '0');
        }
        return true;
    }

  private:
    // Held by reference, so the string must outlive the reader.
    const std::string& text_;
    std::size_t at_ = 0;
};

// YYYY-MM-DDThh:mm[:ss[.fraction]] then Z or +hh:mm / -hh:mm. The year stays within what
// the system clock holds in nanoseconds (1678 to 2261); the fraction has 1 to 9 digits.
std::optional<ClockStart> parseClockStart(const std::string& text) {
    using namespace std::chrono;
    TextReader in(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!in.digits(4, y) || !in.take('-') || !in.digits(2, mo) || !in.take('-') ||
        !in.digits(2, d) || !in.take('T') || !in.digits(2, h) || !in.take(':') || !in.digits(2, mi))
        return std::nullopt;
    nanoseconds fraction{0};
    if (in.take(':')) {
        if (!in.digits(2, s)) return std::nullopt;
        if (in.take('.')) {
            int digit = 0, count = 0;
            long long scale = 100'000'000;
            // Each digit is worth a tenth of the one before: ".25" gives 2 x 100,000,000 + 5 x
            // 10,000,000 = 250,000,000 ns. The loop goes on to a tenth digit just so that the
            // check below can refuse it; by then scale has reached 0 and the digit adds nothing.
            while (count < 10 && in.digits(1, digit)) {
                fraction += nanoseconds(digit * scale);
                scale /= 10;
                ++count;
            }
            if (count == 0 || count > 9) return std::nullopt;
        }
    }
    seconds offset{0};
    if (!in.take('Z')) {
        const bool east = in.take('+');
        if (!east && !in.take('-')) return std::nullopt;
        int oh = 0, om = 0;
        // Two digits can read up to 99, so the ranges need their own test.
        if (!in.digits(2, oh) || !in.take(':') || !in.digits(2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = hours(oh) + minutes(om);
        // The sign covers hours and minutes together: -05:30 becomes -19800 seconds.
        if (!east) offset = -offset;
    }
    // Anything left after the zone, even a space, makes the whole text invalid.
    if (!in.atEnd()) return std::nullopt;

    // Building the date checks nothing; ok() below is what refuses month 13 or 30 February.
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok() || y < 1678 || y > 2261 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // The written time is first counted as if it were UTC. Taking the offset away then gives the
    // real moment: 10:00 at +05:30 is 04:30 UTC.
    const sys_seconds local = sys_days(date) + hours(h) + minutes(mi) + seconds(s);
    ClockStart start;
    // The cast is needed where the system clock ticks more coarsely than a nanosecond; digits
    // finer than its tick are cut off.
    start.utc =
        system_clock::time_point(local - offset) + duration_cast<system_clock::duration>(fraction);
    start.utcOffset = offset;
    return start;
}

// Splits at the first small x. In "1x2x3" the height part is "2x3", which parseNumber refuses, and
// "1280x" fails on its empty half.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w > 0 &&
           h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

std::string usageText() {
    return R"(usage: trunkline [options]
  --scene NAME        first scene (default: the first of the build list)
  --headless          no window, silent audio; frames have a fixed length
  --frames N          stop after N frames
  --seconds S         stop after S seconds on the real clock (headless: frames x frame time;
                      a headless run without --frames or --seconds stops after 60 s)
  --fps N             frame rate: headless, the fixed frame length; in a window, the
                      pace the loop keeps (default 60)
  --seed N            seed of the random generator (default 1)
  --prefs PATH        preferences file (default: the XDG data directory)
  --size WxH          window size in pixels (default 1280x720; headless 1920x1080)
  --fullscreen        fullscreen window
  --ads OUTCOME       local ad provider outcome: finished|skipped|failed|unready
  --autoplay          a bot plays the game
  --input FILE        replay a script of pointer and key events
  --summary           print a one-line JSON summary at exit
  --frame-times       the summary gives the frames' processor time (frame_us_p50 and
                      frame_us_p99; always in a window)
  --screenshot PATH   save the last frame as PNG (needs a window)
  --font PATH         font for UI text
  --clock DATE-TIME   start the device clock at this moment, e.g. 2026-12-24T10:00:00+05:30
                      (YYYY-MM-DDThh:mm[:ss[.fraction]] then Z or +hh:mm/-hh:mm); it moves
                      on with the run's real clock, and local time keeps that UTC offset
  --verbose           debug log lines on standard error too
  --dev               developer tools: screenshot camera, log overlay (` key), ray probe
  --test-build        run as a test build: the main menu's test panel, ads in test mode
  --shots DIR         folder of the developer camera's pictures (default: the pictures
                      folder's "Trunk Line")
  --version           the name and version
  --help              this text
)"
#ifdef __EMSCRIPTEN__
           R"(  --headless-style    in the browser: drawn on the page, but frames have the fixed length
                      and the limits of --headless, so a run repeats itself
)"
#endif
        ;
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& o = r.options;
    std::string secondsText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" asks for a scene
        // called "--headless". Moving i on keeps the value from being read as an option; a still
        // refers to the option's own name for the error text. On failure the error is already set,
        // so callers just return.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--frame-times") {
            o.frameTimes = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--test-build") {
            o.testBuild = true;
#ifdef __EMSCRIPTEN__
        } else if (a == "--headless-style") {
            o.headlessStyle = true;
#endif
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) r.error = "--scene needs a name";
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return r;
            if (!parseNumber(v, n) || n < 0) r.error = "bad value for --frames: " + tl::logQuote(v);
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return r;
            // from_chars also reads "inf" and "nan" as doubles, so a finite value has to be asked
            // for.
            if (!parseNumber(v, s) || !std::isfinite(s) || s < 0)
                r.error = "bad value for --seconds: " + tl::logQuote(v);
            o.seconds = s;
            // Kept as typed for the error after the loop, where v is gone.
            secondsText = v;
        } else if (a == "--fps") {
            if (!value(v)) return r;
            if (!parseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                r.error = "bad value for --fps: " + tl::logQuote(v) + " (1 to 1000)";
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseNumber(v, o.seed)) r.error = "bad value for --seed: " + tl::logQuote(v);
            // Tells an explicit "--seed 1" from the default, which is also 1.
            o.seedGiven = true;
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return r;
            if (o.prefsPath.empty()) r.error = "--prefs needs a path";
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!parseSize(v, o.width, o.height))
                r.error = "bad value for --size: " + tl::logQuote(v) + " (WxH)";
            o.sizeGiven = true;
        } else if (a == "--ads") {
            if (!value(o.ads)) return r;
            // Parsed only to check the word; the options keep the text itself.
            tl::LocalAdOutcome outcome;
            if (!tl::parseLocalAdOutcome(o.ads, outcome))
                r.error = "bad value for --ads: " + tl::logQuote(o.ads) +
                          " (finished|skipped|failed|unready)";
        } else if (a == "--input") {
            if (!value(o.inputFile)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return r;
        } else if (a == "--font") {
            if (!value(o.fontPath)) return r;
        } else if (a == "--clock") {
            if (!value(v)) return r;
            o.clock = parseClockStart(v);
            if (!o.clock)
                r.error = "bad value for --clock: " + tl::logQuote(v) +
                          " (YYYY-MM-DDThh:mm[:ss[.fraction]] then Z or +hh:mm, a real date)";
        } else if (a == "--shots") {
            if (!value(o.shotsFolder)) return r;
            if (o.shotsFolder.empty()) r.error = "--shots needs a folder";
        } else {
            // Outside a browser build --headless-style ends up here too, in step with the usage
            // text.
            r.error = "unknown option " + tl::logQuote(a);
        }
        // The first error ends the parsing, so a later one can't overwrite it. The options are
        // then only partly filled in.
        if (!r.error.empty()) return r;
    }
    // The run counts frames in a long long; a time limit must come to a count that fits.
    if (o.seconds && *o.seconds * o.fps > kMostFrames) {
        r.error = "bad value for --seconds: " + tl::logQuote(secondsText) +
                  " (more frames than a run can count at " + std::to_string(o.fps) + " fps)";
    }
    return r;
}

}  // namespace trunkline
