// App services: links, quit, platform kind, version, identifier, frame rate.
#include "platform/app/app.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace tl;

namespace {

// Exercises the application services of a quiet World: opening links, asking to quit, platform,
// version and identifier values, and the target frame rate. GoogleTest builds a new fixture for
// each test, so settings changed in one test stay out of the next. Results are read in two ways:
// from the service's own getters, and from the world's recent log, where lines() counts the
// entries of one level that contain a given text. The reference app points into w, so w has to be
// declared first.
class AppTest : public ::testing::Test {
  protected:
    int lines(LogLevel level, const std::string& part) {
        int n = 0;
        for (const LogLine& l : w.log().recent())
            if (l.level == level && l.message.find(part) != std::string::npos) ++n;
        return n;
    }
    World w{WorldOptions::quiet()};
    App& app = w.app();
};

}  // namespace

TEST_F(AppTest, HeadlessLinkIsALogLineAndIsRecorded) {
    EXPECT_TRUE(app.openLink("https://example.com/privacy"));
    EXPECT_EQ(lines(LogLevel::Debug, "Open link: https://example.com/privacy"), 1);
    EXPECT_EQ(app.openedLinks(), std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(AppTest, LinkOpenerDecidesAndARefusalIsAnError) {
    std::vector<std::string> asked;
    bool accept = true;
    app.setLinkOpener([&](const std::string& url) {
        asked.push_back(url);
        return accept;
    });
    EXPECT_TRUE(app.openLink("https://a.example"));
    accept = false;
    EXPECT_FALSE(app.openLink("https://b.example"));
    EXPECT_EQ(asked, (std::vector<std::string>{"https://a.example", "https://b.example"}));
    EXPECT_EQ(lines(LogLevel::Error, "https://b.example"), 1);
    EXPECT_EQ(lines(LogLevel::Error, "https://a.example"), 0);

    // An opener that throws counts as a refusal: openLink returns false instead of letting the
    // exception out, and the exception's text has to reach the error log.
    app.setLinkOpener([](const std::string&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_FALSE(app.openLink("https://c.example"));
    EXPECT_EQ(lines(LogLevel::Error, "no browser"), 1);
}

TEST_F(AppTest, MalformedLinksAreRefused) {
    int called = 0;
    // This opener would accept any link, since ++called is above zero, so a false result below can
    // only come from openLink's own check, made before the opener is asked.
    app.setLinkOpener([&](const std::string&) { return ++called > 0; });
    // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
    // end after "a".
    for (const std::string& bad : {std::string(), std::string("https://x.example/\nrm -rf"),
                                   std::string("a\0b", 3), std::string("tab\there")})
        EXPECT_FALSE(app.openLink(bad));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(app.openedLinks().empty());
    EXPECT_EQ(lines(LogLevel::Error, "Link refused"), 4);
}

TEST_F(AppTest, OnlyTheLatestLinksAreKept) {
    for (int i = 0; i < 40; ++i) app.openLink("https://example.com/" + std::to_string(i));
    // Forty links go in and 32 stay, so the oldest eight (0 to 7) are dropped and number 8 is now
    // in front.
    ASSERT_EQ(app.openedLinks().size(), 32u);
    EXPECT_EQ(app.openedLinks().front(), "https://example.com/8");
    EXPECT_EQ(app.openedLinks().back(), "https://example.com/39");
}

TEST_F(AppTest, QuitIsRememberedUntilTheLoopReadsIt) {
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    // A frame going by must not clear the request.
    w.frame();
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(AppTest, PlatformVersionIdentifierAndFlags) {
    EXPECT_EQ(app.platform(), Platform::Desktop);
    EXPECT_FALSE(app.isMobile());
    app.setPlatform(Platform::Ios);
    EXPECT_EQ(app.platform(), Platform::Ios);
    EXPECT_TRUE(app.isMobile());
    EXPECT_STREQ(platformName(Platform::Android), "Android");

    EXPECT_EQ(app.version(), TRUNKLINE_VERSION);
    EXPECT_FALSE(app.version().empty());

    EXPECT_EQ(app.identifier(), "com.example.app");
    app.setIdentifier("org.sample.runner");
    EXPECT_EQ(app.identifier(), "org.sample.runner");
    app.setIdentifier("");
    EXPECT_EQ(app.identifier(), "org.sample.runner");

    EXPECT_FALSE(app.isTestBuild());
    app.setTestBuild(true);
    EXPECT_TRUE(app.isTestBuild());
}

TEST_F(AppTest, TargetFrameRateTakesRatesOrThePlatformDefault) {
    EXPECT_EQ(app.targetFrameRate(), 60);
    // Zero and -30 both turn into -1 with a warning, while -1 itself is taken silently, which
    // gives the two warnings counted at the end.
    const struct {
        int asked, kept;
    } cases[] = {{30, 30}, {-1, -1}, {120, 120}, {0, -1}, {-30, -1}};
    for (const auto& c : cases) {
        app.setTargetFrameRate(c.asked);
        EXPECT_EQ(app.targetFrameRate(), c.kept) << c.asked;
    }
    EXPECT_EQ(lines(LogLevel::Warning, "frame rate"), 2);
}
