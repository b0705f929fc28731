// Colour markup in UI text: what is drawn as colour and what stays as letters.
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>

using tl::Color;
using tl::parseRichText;

namespace {
// Runs parseRichText over short strings and checks both parts of its result together: plain holds
// the letters left to draw, and spans colour them by begin and end offsets, with end one past the
// last letter. Letters outside a valid tag take the base colour passed in, so kBase differs from
// the colours the tags name.
constexpr Color kBase{0.2f, 0.3f, 0.4f, 1};
constexpr Color kRed{1, 0, 0, 1};
}  // namespace

TEST(RichText, ColourTagsBecomeSpansAndLeaveNoLetters) {
    const auto r = parseRichText("ok <color=red>bad</color> done", kBase);
    EXPECT_EQ(r.plain, "ok bad done");
    // The text splits as [0, 3), [3, 6) and [6, 11). ASSERT ends the test on a wrong count, before
    // spans is indexed.
    ASSERT_EQ(r.spans.size(), 3u);
    EXPECT_EQ(r.plain.substr(r.spans[1].begin, r.spans[1].end - r.spans[1].begin), "bad");
    EXPECT_EQ(r.spans[0].color, kBase);
    EXPECT_EQ(r.spans[1].color, kRed);
    EXPECT_EQ(r.spans[2].color, kBase);
    EXPECT_EQ(r.spans[2].end, r.plain.size());
}

TEST(RichText, HexColoursAndNestingFollowTheInnermostTag) {
    const auto r = parseRichText("<color=#00ff00>a<color=#0000ff80>b</color>c</color>", kBase);
    EXPECT_EQ(r.plain, "abc");
    ASSERT_EQ(r.spans.size(), 3u);
    EXPECT_EQ(r.spans[0].color, Color(0, 1, 0, 1));
    EXPECT_NEAR(r.spans[1].color.b, 1.0f, 1e-6);
    // Hex 80 is 128, so alpha is about 0.502; six digits alone give alpha 1.
    EXPECT_NEAR(r.spans[1].color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(r.spans[2].color, Color(0, 1, 0, 1));
}

// Markup that is not well formed is shown as it was written, never lost.
TEST(RichText, MalformedMarkupStaysAsText) {
    const std::string cases[] = {
        "<color=nocolour>x</color>", "<color=red", "a </color> b", "<color=#12345>x", "<color=>",
    };
    for (const std::string& text : cases) {
        const auto r = parseRichText(text, kBase);
        SCOPED_TRACE(text);
        // A leftover tag must not colour its own letters either.
        for (const auto& span : r.spans) EXPECT_EQ(span.color, kBase);
    }
    EXPECT_EQ(parseRichText("a </color> b", kBase).plain, "a </color> b");
    EXPECT_EQ(parseRichText("<color=red", kBase).plain, "<color=red");
    // An unclosed tag colours to the end.
    const auto open = parseRichText("<color=red>to the end", kBase);
    EXPECT_EQ(open.plain, "to the end");
    ASSERT_EQ(open.spans.size(), 1u);
    EXPECT_EQ(open.spans[0].color, kRed);
    EXPECT_TRUE(parseRichText("", kBase).spans.empty());
}
