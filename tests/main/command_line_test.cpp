// Parsing the command line: good values, bad values, unknown options.
#include "main/command_line.h"

#include <gtest/gtest.h>

using trunkline::parseCommandLine;

TEST(CommandLine, ParsesEveryOption) {
    const auto r = parseCommandLine(
        {"--scene",   "Main",   "--headless", "--frames",     "10",      "--seconds",
         "2.5",       "--fps",  "30",         "--seed",       "99",      "--prefs",
         "/tmp/p.db", "--size", "1280x720",   "--ads",        "skipped", "--autoplay",
         "--input",   "in.txt", "--summary",  "--screenshot", "s.png",   "--verbose"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_EQ(o.scene, "Main");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames.value_or(-1), 10);
    EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.prefsPath, "/tmp/p.db");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.ads, "skipped");
    EXPECT_TRUE(o.autoplay && o.summary && o.verbose);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.screenshotPath, "s.png");
}

TEST(CommandLine, DefaultsWhenEmpty) {
    const auto r = parseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.fps, 60);
    EXPECT_EQ(r.options.width, 1920);
    EXPECT_EQ(r.options.height, 1080);
    EXPECT_EQ(r.options.ads, "finished");
    EXPECT_FALSE(r.options.frames.has_value());
}

TEST(CommandLine, RejectsBadValuesAndUnknownOptions) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},        {"--frames", "ten"}, {"--frames", "-1"}, {"--seconds", "x"},
        {"--seconds", "-2"}, {"--fps", "0"},      {"--fps", "60.5"},  {"--size", "1280"},
        {"--size", "0x720"}, {"--size", "12x"},   {"--ads", "maybe"}, {"--seed", "-3"},
        {"--bogus"},         {"extra"},           {"--scene", ""},
    };
    for (const auto& args : bad) {
        const auto r = parseCommandLine(args);
        EXPECT_NE(r.error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}
