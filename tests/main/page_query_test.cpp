// The browser build's page address read as the desktop's command line.
#include "main/page_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/command_line.h"

using trunkline::argsFromQuery;

namespace {

// One query and the exact argument list it must turn into, in order. The name becomes the test's
// suffix, so it has to be unique and made of letters and digits.
struct QueryCase {
    const char* name;
    std::string query;
    std::vector<std::string> args;
};

class PageQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(PageQuery, ReadsAsArguments) {
    const auto r = argsFromQuery(GetParam().query);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.args, GetParam().args);
}

// A bare part gives one argument and name=value gives two, split at the first equals sign, so
// scene=a=b keeps a=b whole. In Decoded, + becomes a space, so the plus of the +05:30 offset has
// to arrive as %2B.
INSTANTIATE_TEST_SUITE_P(
    Queries, PageQuery,
    testing::Values(
        QueryCase{"Empty", "", {}}, QueryCase{"OnlyTheMark", "?", {}},
        QueryCase{"Flags", "?autoplay&summary", {"--autoplay", "--summary"}},
        QueryCase{"Values", "?seconds=10&scene=Main", {"--seconds", "10", "--scene", "Main"}},
        QueryCase{"EmptyPartsSkipped", "?&autoplay&&seed=3&", {"--autoplay", "--seed", "3"}},
        QueryCase{"DashesKept", "?--fps=30&-dev", {"--fps", "30", "--dev"}},
        QueryCase{"Decoded",
                  "?prefs=%2Ftmp%2Fa+b.db&clock=2026-12-24T10:00%2B05:30",
                  {"--prefs", "/tmp/a b.db", "--clock", "2026-12-24T10:00+05:30"}},
        QueryCase{"EqualsInValue", "?scene=a=b", {"--scene", "a=b"}},
        QueryCase{"NoMark", "headless-style&frames=300", {"--headless-style", "--frames", "300"}}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// In order: an escape cut short, one with non-hex digits, an encoded newline, an encoded NUL, an
// empty name, and a name of dashes alone.
TEST(PageQueryErrors, BrokenOrHostileTextIsRefusedWithItsPart) {
    for (const std::string query :
         {"?seconds=%2", "?seconds=%zz", "?prefs=a%0Ab", "?%00=1", "?=5", "?--=5"}) {
        const auto r = argsFromQuery(query);
        EXPECT_NE(r.error, "") << query;
        EXPECT_TRUE(r.args.empty() || r.error.find("page address") != std::string::npos) << query;
    }
    // The sound autoplay part ahead of it must not hide which part broke; the message quotes the
    // raw text.
    EXPECT_NE(argsFromQuery("?autoplay&seconds=%2").error.find("seconds=%2"), std::string::npos);
}

// The query reader knows no option names: colour=red passes through as --colour red, and only
// parseCommandLine refuses it.
TEST(PageQueryErrors, UnknownNamesReachTheCommandLineAndFailThere) {
    const auto query = argsFromQuery("?autoplay&colour=red");
    ASSERT_EQ(query.error, "");
    const auto parsed = trunkline::parseCommandLine(query.args);
    EXPECT_NE(parsed.error.find("--colour"), std::string::npos) << parsed.error;
}

TEST(PageQuery, TheSmokeTestsAddressParses) {
    const auto query = argsFromQuery("?scene=Main&autoplay&summary&frames=300&seed=3");
    ASSERT_EQ(query.error, "");
    const auto parsed = trunkline::parseCommandLine(query.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.scene, "Main");
    EXPECT_TRUE(parsed.options.autoplay && parsed.options.summary);
    // The -1 makes a missing frame count fail the comparison.
    EXPECT_EQ(parsed.options.frames.value_or(-1), 300);
    EXPECT_EQ(parsed.options.seed, 3u);
}

}  // namespace
