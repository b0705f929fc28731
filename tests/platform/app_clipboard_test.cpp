// The system clipboard through SDL's video system, and what happens without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/app/clipboard.h"
#include "platform/core/world.h"

using namespace tl;

TEST(Clipboard, WithoutAVideoSystemNothingIsCopied) {
    // SDL video stays up once a test started it (see the GL tests), so this one only has
    // something to check when it runs before them or on its own.
    if (Clipboard::available()) GTEST_SKIP() << "SDL video is up already in this run";
    World w(WorldOptions::quiet());
    EXPECT_FALSE(Clipboard::setText("hello"));
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Warning);
    EXPECT_EQ(Clipboard::text(), std::nullopt);
}

TEST(Clipboard, WithVideoTheTextGoesOnTheClipboardWhole) {
    // CI runs these under a virtual display: no video here is a broken setup, not a skip.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0)
        << "no video (" << SDL_GetError() << "); run the tests under xvfb-run -a";
    ASSERT_TRUE(Clipboard::available());
    World w(WorldOptions::quiet());
    const std::string message =
        "Awesome! I've just scored 42 in Trunk Line! #TrunkLine \xe2\x9c\x93";
    ASSERT_TRUE(Clipboard::setText(message));
    EXPECT_EQ(Clipboard::text(), message);

    // A NUL byte would cut the text short: refused, and the clipboard keeps what it had.
    EXPECT_FALSE(Clipboard::setText(std::string("cut\0short", 9)));
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Error);
    EXPECT_EQ(Clipboard::text(), message);
    // SDL video stays up: quitting it unloads libGL for the GL tests that follow.
}
