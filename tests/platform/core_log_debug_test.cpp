// Debug lines cost nothing where nobody sees them: a log that keeps no debug lines, echoes
// none and has no listener drops them (and says so to callers that would build text for one),
// while warnings and errors are kept as ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace tl;

TEST(LogDebugLines, KeptOnlyWhereSomethingShowsThem) {
    World w(WorldOptions::quiet());
    Log& log = w.log();
    log.clearRecent();
    EXPECT_TRUE(logDebugWanted());  // kept in recent() by default, as tests read them

    log.setKeepDebugLines(false);
    EXPECT_FALSE(logDebugWanted());
    logDebug("dropped");
    logDebug(std::string("dropped too"));
    logWarning("kept");
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(log.recent()[0].message, "kept");

    // A listener (the developer log overlay) hears every line again, and is the only one.
    std::vector<std::string> heard;
    const Log::Token token = log.subscribe([&](const LogLine& l) { heard.push_back(l.message); });
    EXPECT_TRUE(logDebugWanted());
    logDebug("heard");
    EXPECT_EQ(heard, std::vector<std::string>{"heard"});
    EXPECT_EQ(log.recent().size(), 1u);
    log.unsubscribe(token);

    // Verbose prints them; echo off, nothing would.
    log.setVerbose(true);
    EXPECT_FALSE(logDebugWanted());
    log.setEcho(true);
    EXPECT_TRUE(logDebugWanted());
    log.setEcho(false);
    log.setKeepDebugLines(true);
    logDebug("kept again");
    EXPECT_EQ(log.recent().back().message, "kept again");
}
