// Parsing the command line: good values, bad values, unknown options.
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using trunkline::parseCommandLine;

// Valued options and bare switches are mixed, so a parser that took one word too many or too few
// would put the rest out of step. Values such as 30, 1280x720 and "skipped" differ from the
// defaults and cannot pass by accident.
TEST(CommandLine, ParsesEveryOption) {
    const auto r = parseCommandLine(
        {"--scene",   "Main",        "--headless", "--frames",     "10",      "--seconds",
         "2.5",       "--fps",       "30",         "--seed",       "99",      "--prefs",
         "/tmp/p.db", "--size",      "1280x720",   "--ads",        "skipped", "--autoplay",
         "--input",   "in.txt",      "--summary",  "--screenshot", "s.png",   "--verbose",
         "--dev",     "--test-build"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_EQ(o.scene, "Main");
    EXPECT_TRUE(o.headless);
    // A limit that was not read shows up as -1 here, a value --frames itself refuses.
    EXPECT_EQ(o.frames.value_or(-1), 10);
    EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.prefsPath, "/tmp/p.db");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.ads, "skipped");
    EXPECT_TRUE(o.autoplay && o.summary && o.verbose);
    EXPECT_TRUE(o.dev && o.testBuild);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.screenshotPath, "s.png");
}

// The frame limit has no default number: an empty optional stands for a run without one.
TEST(CommandLine, DefaultsWhenEmpty) {
    const auto r = parseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.fps, 60);
    EXPECT_EQ(r.options.width, 1920);
    EXPECT_EQ(r.options.height, 1080);
    EXPECT_EQ(r.options.ads, "finished");
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_FALSE(r.options.dev || r.options.testBuild);
}

TEST(CommandLine, RejectsBadValuesAndUnknownOptions) {
    // Each row is a whole command line. Between them they cover a missing value, text for a
    // number, values out of range, a size with a missing or zero side, a word that is no option
    // and an empty scene name.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--seconds", "x"},
        {"--seconds", "-2"},
        {"--fps", "0"},
        {"--fps", "60.5"},
        {"--size", "1280"},
        {"--size", "0x720"},
        {"--size", "12x"},
        {"--ads", "maybe"},
        {"--seed", "-3"},
        {"--bogus"},
        {"extra"},
        {"--scene", ""},
        // More frames than the frame counter holds: once "no limit" by overflow.
        {"--seconds", "1e300"},
        {"--seconds", "2e17"},
        {"--seconds", "1e14", "--fps", "1000"},
    };
    // Any message will do here; the wording is checked in other tests. On failure the row is named
    // by its first two words, if it has two.
    for (const auto& args : bad) {
        const auto r = parseCommandLine(args);
        EXPECT_NE(r.error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
    // 1e9 s at 60 frames a second are 6e10 frames, more than 32 bits can count, and still
    // accepted. Both limits may be given together.
    EXPECT_EQ(parseCommandLine({"--frames", "10", "--seconds", "1e9"}).error, "");
}

TEST(CommandLine, ABadValueIsQuotedShortAndWithoutControlCharacters) {
    // 10 << 20 is 10,485,760 characters, so a message that quoted its value in full would be far
    // over the 200 allowed below.
    const std::string huge(10 << 20, 'x');
    // The long text comes as a value, as an unknown option and behind a date; the escape character
    // and the newline would otherwise reach the terminal as they are.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames", huge},
                                                 {huge},
                                                 {"--ads", "a\x1b[2Jb\n"},
                                                 {"--clock", "2026-12-24T\x1b[2J" + huge}}) {
        const auto r = parseCommandLine(args);
        EXPECT_LT(r.error.size(), 200u);
        EXPECT_EQ(r.error.find('\x1b'), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// The text gives local time, and the moment in UTC is that time minus the offset: 10:00 at +05:30
// is 04:30, and 01:15 at -08:00 is 09:15. Both the moment and the offset have to come out of the
// parser.
TEST(CommandLine, ClockTakesAnIsoDateTimeWithItsUtcOffset) {
    using namespace std::chrono;
    // Builds the expected moment from calendar parts counted in UTC, so the time zone of the
    // machine has no say in it.
    const auto utc = [](int y, unsigned mo, unsigned d, int h, int mi, int s) {
        return system_clock::time_point(sys_days{year{y} / month{mo} / day{d}} + hours{h} +
                                        minutes{mi} + seconds{s});
    };
    struct Case {
        const char* text;
        system_clock::time_point utc;
        seconds offset;
    };
    // In the row for the new year, 02:00 minus 5:45 is 20:15 on the last day of 2026. In the leap
    // year row, 23:30 plus one hour is 00:30 on 1 March. The years 1678 and 2261 are the outermost
    // whole ones that a 64-bit count of nanoseconds around 1970 can hold.
    const Case cases[] = {
        {"2026-12-24T10:00:00+05:30", utc(2026, 12, 24, 4, 30, 0), hours{5} + minutes{30}},
        {"2026-12-24T10:00:00Z", utc(2026, 12, 24, 10, 0, 0), seconds{0}},
        {"2026-12-24T10:00Z", utc(2026, 12, 24, 10, 0, 0), seconds{0}},  // seconds optional
        {"2026-12-24T01:15:00-08:00", utc(2026, 12, 24, 9, 15, 0), -hours{8}},
        // The offset carries the moment across midnight, month and year ends.
        {"2027-01-01T02:00:00+05:45", utc(2026, 12, 31, 20, 15, 0), hours{5} + minutes{45}},
        {"2024-02-29T23:30:00-01:00", utc(2024, 3, 1, 0, 30, 0), -hours{1}},
        {"2026-06-01T12:00:00-00:00", utc(2026, 6, 1, 12, 0, 0), seconds{0}},
        {"2026-06-01T12:00:00.5Z", utc(2026, 6, 1, 12, 0, 0) + milliseconds{500}, seconds{0}},
        {"2026-06-01T12:00:00.000000001Z", utc(2026, 6, 1, 12, 0, 0) + nanoseconds{1}, seconds{0}},
        {"1678-01-01T00:00:00Z", utc(1678, 1, 1, 0, 0, 0), seconds{0}},
        {"2261-12-31T23:59:59+00:00", utc(2261, 12, 31, 23, 59, 59), seconds{0}},
    };
    for (const Case& c : cases) {
        const auto r = parseCommandLine({"--clock", c.text});
        ASSERT_EQ(r.error, "") << c.text;
        // Must stop the test when empty, since the next lines look inside the optional.
        ASSERT_TRUE(r.options.clock.has_value()) << c.text;
        EXPECT_EQ(r.options.clock->utc, c.utc) << c.text;
        EXPECT_EQ(r.options.clock->utcOffset, c.offset) << c.text;
    }
    // Without the option the clock stays unset, so a caller can tell "not given" from any real
    // moment.
    EXPECT_FALSE(parseCommandLine({}).options.clock.has_value());
}

// Each text is off in one respect where it can be, so a row that passes points at the one check
// that let it through.
TEST(CommandLine, ClockRefusesWhatIsNotARealMomentWithAnOffset) {
    const char* const bad[] = {
        "2026-02-30T10:00:00Z",             // no such day
        "2025-02-29T10:00:00Z",             // not a leap year
        "2026-13-01T10:00:00Z",             // no such month
        "2026-00-10T10:00:00Z",             // month zero
        "2026-12-24T24:00:00Z",             // hour out of range
        "2026-12-24T10:60:00Z",             // minute out of range
        "2026-12-24T10:00:60Z",             // a leap second is not a moment of this clock
        "2026-12-24T10:00:00",              // no offset
        "2026-12-24",                       // no time
        "2026-12-24 10:00:00Z",             // a space for the T
        "2026-12-24T10:00:00+5:30",         // offset hours need two digits
        "2026-12-24T10:00:00+0530",         // offset without its colon
        "2026-12-24T10:00:00+24:00",        // offset of a day
        "2026-12-24T10:00:00+05:60",        // offset minutes out of range
        "2026-12-24T10:00:00.Z",            // a dot without digits
        "2026-12-24T10:00:00.1234567890Z",  // finer than nanoseconds
        "2026-12-24T10:00:00Zjunk",         // trailing text
        "26-12-24T10:00:00Z",               // two-digit year
        "1677-12-31T23:59:59Z",             // before the clock's range
        "2262-01-01T00:00:00Z",             // after it
        "tomorrow",
        "",
    };
    for (const char* text : bad) {
        const auto r = parseCommandLine({"--clock", text});
        // The message has to open with the whole text in quotes. These texts are short enough to
        // be quoted uncut, unlike the huge values above; the empty one appears as a bare pair of
        // quotes.
        EXPECT_EQ(r.error.rfind("bad value for --clock: '" + std::string(text) + "'", 0), 0u)
            << text << " -> " << r.error;
    }
    // A missing value has its own wording, so it cannot be mistaken for an empty one.
    EXPECT_EQ(parseCommandLine({"--clock"}).error, "option --clock needs a value");
}

TEST(CommandLine, ShotsNamesTheDeveloperCamerasFolder) {
    EXPECT_EQ(parseCommandLine({"--shots", "/tmp/pictures"}).options.shotsFolder, "/tmp/pictures");
    EXPECT_EQ(parseCommandLine({}).options.shotsFolder, "");
    // An empty folder name is a value that was given and refused; the next line, with nothing
    // after the option, is the other case.
    EXPECT_EQ(parseCommandLine({"--shots", ""}).error, "--shots needs a folder");
    EXPECT_EQ(parseCommandLine({"--shots"}).error, "option --shots needs a value");
}
