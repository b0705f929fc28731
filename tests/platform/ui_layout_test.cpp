// UI layout: canvas scale factors and anchored rectangles through the hierarchy.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_rect.h"

using namespace tl;

namespace {

::testing::AssertionResult sameRect(const Rect& a, const Rect& b, float eps = 1e-3f) {
    // Each of the four numbers may be off by eps. A NaN on either side fails the comparison, so a
    // broken rectangle cannot pass as equal.
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps &&
        std::abs(a.width - b.width) <= eps && std::abs(a.height - b.height) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << "," << a.y << " " << a.width << "x" << a.height << ") vs (" << b.x
           << "," << b.y << " " << b.width << "x" << b.height << ")";
}

// Anchors and pivot are fractions, position and size canvas units. The size is a delta: the whole
// size where both anchors meet, and an addition to the span between them where they are apart.
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, position, size;
};

// Sets every value, so the expected rectangles do not rest on the defaults of UiRect.
UiRect& place(UiRect& r, const Placement& p) {
    r.setAnchors(p.anchorMin, p.anchorMax);
    r.setPivot(p.pivot);
    r.setAnchoredPosition(p.position);
    r.setSizeDelta(p.size);
    return r;
}

class CanvasFixture : public ::testing::Test {
  protected:
    CanvasFixture() : canvasObject(w.create("Canvas")) {
        canvasObject.add<Canvas>();
        // The reference equals the screen size the tests start with, so the scale is 1 and canvas
        // units are pixels until a test changes the screen.
        canvasObject.add<CanvasScaler>(Vec2(1920, 1080), 0.5f);
    }
    UiRect& element(const std::string& name, Object* parent = nullptr) {
        Object& o = w.create(name, parent ? parent : &canvasObject);
        return o.add<UiRect>();
    }
    // Must stay above canvasObject: members are initialised in this order, and the reference is
    // bound to an object this world creates.
    World w;
    Object& canvasObject;
};

}  // namespace

TEST(CanvasScaling, FactorBlendsWidthAndHeightInLogSpace) {
    World w;
    struct Case {
        Vec2 reference;
        Vec2 screen;
        float match;
        float factor;
    };
    // Match 0 takes the width ratio alone, 1 the height ratio, and between them the ratios are
    // blended as powers. For 1280x800 at 0.5 they are 0.6667 and 0.7407, and the root of their
    // product is 0.7027. For 1600x300 they are 2 and 0.5, giving 1 where a plain average would
    // give 1.25.
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, 0, 1},        {{1920, 1080}, {1920, 1080}, 1, 1},
        {{1920, 1080}, {2340, 1080}, 1, 1},        {{1920, 1080}, {2340, 1080}, 0.8f, 1.040403f},
        {{1920, 1080}, {2340, 1080}, 0, 1.21875f}, {{1920, 1080}, {1280, 800}, 0, 0.666667f},
        {{1920, 1080}, {1280, 800}, 1, 0.740741f}, {{1920, 1080}, {1280, 800}, 0.5f, 0.702728f},
        {{800, 600}, {1600, 300}, 0.5f, 1},  // doubling one side and halving the other cancel
        {{1920, 1080}, {3840, 2160}, 0.3f, 2},
    };
    for (const Case& c : cases) {
        // Belongs to no object: the screen size is passed in, so no canvas is needed.
        CanvasScaler s(c.reference, c.match);
        EXPECT_NEAR(s.scaleFactor(c.screen.x, c.screen.y), c.factor, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(CanvasScaling, SettingsAreCheckedAndConstantModeIgnoresTheScreen) {
    World w;
    // An out-of-range match is clamped to 0..1, unlike the resolution and scale below, which are
    // refused and logged.
    CanvasScaler s({1920, 1080}, 2.0f);
    EXPECT_EQ(s.matchWidthOrHeight(), 1);
    s.setMatchWidthOrHeight(-3);
    EXPECT_EQ(s.matchWidthOrHeight(), 0);
    // Leaves just the two refusals below to be counted.
    w.log().clearRecent();
    s.setReferenceResolution({0, 1080});
    s.setConstantScale(-1);
    EXPECT_EQ(s.referenceResolution(), Vec2(1920, 1080));
    EXPECT_EQ(w.log().recent().size(), 2u);
    s.setMode(CanvasScaler::Mode::ConstantPixelSize);
    s.setConstantScale(1.5f);
    // The match is 0 by now, so scaling with the screen would give 640 / 1920, a third.
    EXPECT_EQ(s.scaleFactor(640, 480), 1.5f);
}

TEST_F(CanvasFixture, AnchoredRectanglesOnTheCanvas) {
    struct Case {
        const char* what;
        Placement placement;
        Rect expected;
    };
    // The size is the anchor span plus the delta, and the pivot point lies at the anchor plus the
    // position. For the top right corner that point is (1920 - 10, 1080 - 10); with pivot (1, 1)
    // the whole 100x50 lies below and left of it, from (1810, 1020).
    const Case cases[] = {
        {"stretched over the canvas",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {0, 0, 1920, 1080}},
        {"stretched with an inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
         {10, 20, 1900, 1040}},
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {860, 490, 200, 100}},
        {"centred, moved",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {200, 100}},
         {890, 450, 200, 100}},
        {"pivot at its corner",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {200, 100}},
         {970, 560, 200, 100}},
        {"top right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {1810, 1020, 100, 50}},
        {"bar along the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 1000, 1920, 80}},
        {"left column, half height",
         {{0, 0.25f}, {0, 0.75f}, {0, 0.5f}, {5, 0}, {100, 0}},
         {5, 270, 100, 540}},
    };
    // The elements pile up on one canvas, which also shows that siblings do not shift each other.
    for (const Case& c : cases) {
        UiRect& r = place(element(c.what), c.placement);
        EXPECT_TRUE(sameRect(r.screenRect(), c.expected)) << c.what;
    }
}

TEST_F(CanvasFixture, CanvasScaleShrinksUnitsButAnchorsStillReachTheEdges) {
    w.graphics().setScreenSize(960, 540);  // scale factor 0.5
    UiRect& centred =
        place(element("centred"), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 0}, {200, 100}});
    // The centre is 480 + 40 * 0.5 = 500 across and 270 up; half of 200x100 around it starts at
    // (450, 245).
    EXPECT_TRUE(sameRect(centred.screenRect(), {450, 245, 100, 50}));
    // size() stays in canvas units; only screenRect() carries the scale.
    EXPECT_EQ(centred.size(), Vec2(200, 100));
    UiRect& full = place(element("full"), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    EXPECT_TRUE(sameRect(full.screenRect(), {5, 5, 950, 530}));
    EXPECT_TRUE(sameRect(canvasObject.get<Canvas>()->screenRect(), {0, 0, 960, 540}));
}

TEST_F(CanvasFixture, NestedRectanglesFollowTheirParentAndItsScale) {
    UiRect& panel =
        place(element("panel"), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    // Asserted because every rectangle below is worked out from this one.
    ASSERT_TRUE(sameRect(panel.screenRect(), {760, 440, 400, 200}));
    Object& panelObject = panel.object();
    UiRect& inset =
        place(element("inset", &panelObject), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    UiRect& corner =
        place(element("corner", &panelObject), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 30}});
    EXPECT_TRUE(sameRect(inset.screenRect(), {770, 450, 380, 180}));
    EXPECT_TRUE(sameRect(corner.screenRect(), {760, 440, 50, 30}));

    // An object without a UiRect in between passes its parent's rectangle through.
    Object& group = w.create("group", &panelObject);
    // The panel's top right is (1160, 640), and the 10x10 box hangs inside it.
    UiRect& grouped = place(element("grouped", &group), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
    EXPECT_TRUE(sameRect(grouped.screenRect(), {1150, 630, 10, 10}));

    // Scaling the panel scales it and everything in it about the panel's pivot.
    panelObject.setLocalScale({2, 0.5f, 1});
    // The pivot stays at (960, 540) while 400x200 becomes 800x100 around it. The corner keeps to
    // the panel's lower left and turns from 50x30 into 100x15.
    EXPECT_TRUE(sameRect(panel.screenRect(), {560, 490, 800, 100}));
    EXPECT_TRUE(sameRect(corner.screenRect(), {560, 490, 100, 15}));
    EXPECT_TRUE(corner.containsScreenPoint({561, 491}));
    // The corner spans x 560 to 660, and 660 itself no longer counts, so neighbours sharing that
    // edge cannot both contain the point.
    EXPECT_FALSE(corner.containsScreenPoint({660, 491})) << "the upper edge is outside";

    EXPECT_EQ(corner.canvas(), canvasObject.get<Canvas>());
}

TEST(UiRectPlacement, OutsideACanvasItLaysOutOnTheScreenAndBadValuesAreRefused) {
    World w;
    Object& o = w.create("loose");
    UiRect& r = o.add<UiRect>();
    EXPECT_EQ(r.canvas(), nullptr);
    // The defaults show here: 100x100, centred on the 1920x1080 screen.
    EXPECT_TRUE(sameRect(r.screenRect(), {910, 490, 100, 100}));
    w.log().clearRecent();
    // One bad component refuses the whole vector: the valid 5 is not taken either, nor the 0 of
    // the pivot.
    r.setSizeDelta({std::nanf(""), 5});
    r.setPivot({INFINITY, 0});
    EXPECT_EQ(r.sizeDelta(), Vec2(100, 100));
    EXPECT_EQ(r.pivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(w.log().recent().size(), 2u);
}
