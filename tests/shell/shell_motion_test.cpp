// UI motion: panels sliding in, the slide routine while paused, floating text, typed text
// and the pulsing canvas button.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "shell/animate_text.h"
#include "shell/effect_control.h"
#include "shell/on_click_canvas_button.h"
#include "shell/typer.h"
#include "shell/ui_animation_handler.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::Utilities::AnimationStyle;
using AdsPackage::Utilities::EffectControl;
using AdsPackage::Utilities::OnClickCanvasButton;
using AdsPackage::Utilities::UiAnimationHandler;
using shelltest::countLines;

namespace {

// Drives the shell's UI motion in a simulated world, where tests advance frames by hand and
// compare positions, colours, text or scale with values worked out from the frame time. A motion
// usually begins when an object is activated or a show method is called, then runs as a routine
// that steps as frames pass. The ShellMotion fixture supplies the world and canvas, and the
// fixtures for floating labels and buttons build on it. Style, text and preferences are generally
// set before activation, because a motion may take its first step inside the activating call.
// Expected numbers assume 60 frames a second unless a test sets another frame time.
constexpr const char* kShowUiAnimation = "SHOW_UI_ANIMATION_ADS_PACKAGE";

// Members are built before the constructor body runs, so the canvas object already exists when it
// gets its Canvas component. Components are owned by the world; the references handed out by the
// helpers are valid only while their objects live.
class ShellMotion : public ::testing::Test {
  protected:
    ShellMotion() { canvas.add<tl::Canvas>(); }

    // A panel waiting to be shown, at an anchored position.
    tl::Object& panel(tl::Vec2 at, const std::string& name = "Panel") {
        tl::Object& o = w.create(name, &canvas);
        // Hidden before any component is added, so a test can choose the style and preferences
        // first and then start the slide with setActive(true).
        o.setActive(false);
        tl::UiRect& rect = o.add<tl::UiRect>();
        rect.setAnchoredPosition(at);
        return o;
    }
    // Call this before activating the panel: the slide begins inside setActive(true), so a style
    // set afterwards would come too late for that showing.
    UiAnimationHandler& sliding(tl::Object& o, AnimationStyle style) {
        UiAnimationHandler& h = o.add<UiAnimationHandler>();
        h.animationStyle = style;
        return h;
    }
    static tl::Vec2 at(const tl::Object& o) { return o.get<tl::UiRect>()->anchoredPosition(); }

    // Declared before the world, so it is destroyed after it: the temporary resource directory
    // outlasts everything the world holds.
    shelltest::TempResources resources;
    tl::World w;
    tl::Object& canvas = w.create("Canvas");
};

// A bare component that exists to run routines. Placing it on a separate object keeps a routine
// alive when the panel it moves is destroyed.
struct RoutineOwner : tl::ComponentOf<RoutineOwner> {};

}  // namespace

// The preference is left unset, which counts as off. Twenty frames would cover a whole 0.2 s
// slide, so a panel that moved at all would have had time to show it.
TEST_F(ShellMotion, WithUiAnimationOffAShownPanelStaysWhereItIs) {
    tl::Object& o = panel({10, 20});
    sliding(o, AnimationStyle::FromLeft);
    o.setActive(true);
    w.runFrames(20);
    EXPECT_EQ(at(o), tl::Vec2(10, 20));
}

TEST_F(ShellMotion, APanelSlidesInFromTopLeftInTheSetTime) {
    w.prefs().setInt(kShowUiAnimation, 1);
    tl::Object& o = panel({0, 0});
    UiAnimationHandler& h = sliding(o, AnimationStyle::FromTopLeft);
    o.setActive(true);
    EXPECT_EQ(h.animationDistance, 300);
    EXPECT_FLOAT_EQ(h.animationDuration, 0.2f);
    EXPECT_EQ(h.requiredPosition, tl::Vec3(0, 0, 0));
    EXPECT_EQ(at(o), tl::Vec2(-300, 300)) << "before any time has passed";

    // Half of the 0.2 s duration, so half of the 300 units remain on both axes.
    w.runFrames(6);  // 0.1 s
    EXPECT_NEAR(at(o).x, -150, 1e-3);
    EXPECT_NEAR(at(o).y, 150, 1e-3);
    w.runFrames(6);  // 0.2 s
    EXPECT_NEAR(at(o).x, 0, 1e-3);
    EXPECT_NEAR(at(o).y, 0, 1e-3);
    // Twelve float steps may stop a hair short of the target. One more frame lets the final step
    // clamp, which is why the exact comparison comes after it.
    w.frame();
    EXPECT_EQ(at(o), tl::Vec2(0, 0)) << "exactly at rest";
    w.runFrames(10);
    EXPECT_EQ(at(o), tl::Vec2(0, 0));

    // Shown again: it slides again.
    o.setActive(false);
    o.setActive(true);
    // Frames have run by now, so the clock holds a frame time and activation uses it: 300 / 0.2 s
    // / 60 = 25 units, hence -300 + 25. In the first showing no frame had run, so the panel was
    // still at -300.
    EXPECT_NEAR(at(o).x, -275, 1e-3) << "the first frame-time step of the new slide at once";
    w.runFrames(13);
    EXPECT_EQ(at(o), tl::Vec2(0, 0));
}

// With game time nearly stopped, a slide driven by scaled time would take about 20 s. Here a step
// is worth 0.02 s of the 0.2 s duration, a tenth of the way or 30 units.
TEST_F(ShellMotion, WhilePausedTheSlideGoesOnInRealTimeStepsAndEndsAtRest) {
    w.prefs().setInt(kShowUiAnimation, 1);
    w.clock().setTimeScale(0.01f);
    tl::Object& o = panel({0, 0});
    sliding(o, AnimationStyle::FromTopLeft);
    o.setActive(true);

    // The list starts with the position right after activation. The first step has been taken by
    // then, so it holds -270 rather than -300.
    std::vector<tl::Vec2> steps{at(o)};
    int frames = 0;
    // The cap of 60 frames turns a slide that never arrives into a failed check instead of an
    // endless loop. Repeated positions are dropped, so the list holds steps, not frames.
    for (; frames < 60 && steps.back() != tl::Vec2(0, 0); ++frames) {
        w.frame();
        if (at(o) != steps.back()) steps.push_back(at(o));
    }
    // Ten steps of 0.02 s; float rounding may leave room for an eleventh, clamped one.
    ASSERT_GE(steps.size(), 10u);
    ASSERT_LE(steps.size(), 11u);
    // Step 3, for example, is at -270 + 90 = -180 and step 9 is at 0. The size check above must be
    // an ASSERT, since this loop indexes the first ten entries.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(steps[i].x, -270 + 30.0f * i, 1e-3) << i;
        EXPECT_NEAR(steps[i].y, 270 - 30.0f * i, 1e-3) << i;
    }
    EXPECT_EQ(steps.back(), tl::Vec2(0, 0)) << "exactly at rest";
    // A step every 0.02 real seconds: every other frame at 60 frames a second.
    EXPECT_EQ(frames, 2 * (int(steps.size()) - 1));
    // At most 20 frames at a scale of 0.01 add up to roughly 0.003 s of game time, so the slide
    // cannot have been using it.
    EXPECT_LT(w.clock().gameTime(), 0.01);
}

// The start is an offset of 300 from where the rectangle stands, not a fixed point: from (10, 20),
// FromLeft gives 10 - 300 = -290 and FromTop gives 20 + 300 = 320.
TEST_F(ShellMotion, EachStyleStartsFromItsSide) {
    const std::pair<AnimationStyle, tl::Vec2> cases[] = {
        {AnimationStyle::FromLeft, {-290, 20}},
        {AnimationStyle::FromRight, {310, 20}},
        {AnimationStyle::FromTop, {10, 320}},
        {AnimationStyle::FromBottom, {10, -280}},
        {AnimationStyle::FromTopLeft, {-290, 320}},
        {AnimationStyle::FromTopRight, {310, 320}},
        {AnimationStyle::FromBottomLeft, {-290, -280}},
        {AnimationStyle::FromBottomRight, {310, -280}},
    };
    tl::Object& o = panel({10, 20});
    UiAnimationHandler& h = sliding(o, AnimationStyle::FromLeft);
    o.setActive(true);  // UI animation is off: nothing moves by itself
    for (const auto& [style, start] : cases) {
        // setStartPosition moves the rectangle it measures from, so without this reset the offsets
        // of successive styles would add up.
        o.get<tl::UiRect>()->setAnchoredPosition({10, 20});
        h.animationStyle = style;
        h.setStartPosition();
        EXPECT_EQ(at(o), start) << int(style);
    }
}

TEST_F(ShellMotion, RandomPicksEveryDirectionButNeverRandomItself) {
    tl::Object& o = panel({0, 0});
    UiAnimationHandler& h = sliding(o, AnimationStyle::Random);
    o.setActive(true);
    h.animationDistance = 10;  // after creation, which takes the settings' distance
    std::map<std::pair<float, float>, int> starts;
    // With eight equally likely directions, the chance of missing a given one in 400 draws is
    // (7/8)^400, far too small to make the test flaky.
    for (int i = 0; i < 400; ++i) {
        o.get<tl::UiRect>()->setAnchoredPosition({0, 0});
        h.setStartPosition();
        ++starts[{at(o).x, at(o).y}];
    }
    const std::vector<std::pair<float, float>> sides = {{-10, 0},  {10, 0},  {0, 10},    {0, -10},
                                                        {-10, 10}, {10, 10}, {-10, -10}, {10, -10}};
    // The size is compared before the loop below, because starts[side] inserts a zero entry for a
    // side that was never drawn and would hide a wrong count.
    EXPECT_EQ(starts.size(), sides.size());
    for (const auto& side : sides) EXPECT_GT(starts[side], 0) << side.first << "," << side.second;
    EXPECT_EQ(starts.count({0.0f, 0.0f}), 0u) << "Random itself would not move the panel";
    EXPECT_EQ(h.animationStyle, AnimationStyle::Random) << "the field keeps saying Random";
}

// The routine belongs to another object, so destroying the panel does not stop it. It has to
// notice at its next step that the rectangle is gone and finish without touching it.
TEST_F(ShellMotion, MoveAnchorEndsQuietlyWhenItsRectangleGoes) {
    tl::Object& o = panel({0, 0});
    o.setActive(true);
    RoutineOwner& owner = w.create("Owner").add<RoutineOwner>();
    const auto id = owner.startRoutine(
        EffectControl::MoveAnchor(*o.get<tl::UiRect>(), tl::Vec3(100, 0, 0), 1.0f));
    w.runFrames(3);
    EXPECT_GT(at(o).x, 0);
    w.destroyNow(o);
    w.frame();
    EXPECT_FALSE(owner.isRoutineRunning(id));
}

// No frame is run: startRoutine carries the routine through its first step, and with zero duration
// that step must land on the target instead of dividing by zero. The z of 9 has no place in a 2D
// anchored position.
TEST_F(ShellMotion, MoveAnchorWithNoDurationArrivesAtOnce) {
    tl::Object& o = panel({5, 5});
    o.setActive(true);
    RoutineOwner& owner = w.create("Owner").add<RoutineOwner>();
    owner.startRoutine(EffectControl::MoveAnchor(*o.get<tl::UiRect>(), tl::Vec3(7, 8, 9), 0));
    EXPECT_EQ(at(o), tl::Vec2(7, 8));
}

// The switch is the time scale: 0.5 still uses the clock's delta, anything below gets the fixed
// step. At scale 0 the delta is 0, so a motion relying on it would never advance. A frame runs
// after the scale changes so that the delta reflects it.
TEST_F(ShellMotion, ElapsedTimeIsAFixedStepWhilePaused) {
    const std::pair<float, bool> cases[] = {{1, false}, {0.5f, false}, {0.49f, true}, {0, true}};
    for (const auto& [scale, fixed] : cases) {
        w.clock().setTimeScale(scale);
        w.frame();
        EXPECT_FLOAT_EQ(EffectControl::getElapsedTime(), fixed ? 0.02f : w.clock().deltaTime())
            << scale;
    }
}

namespace {

// A floating label as screens have it: placed, then hidden until used.
class ShellFloatingText : public ShellMotion {
  protected:
    // The place is set before AnimateText is added and the label is hidden last, so the hiding
    // already happens with the component present and must leave the position alone.
    ShellFloatingText() {
        label.add<tl::UiRect>().setAnchoredPosition({40, -90});
        text = &label.add<tl::Text>("", 56);
        floating = &label.add<AdsPackage::AnimateText>();
        label.setActive(false);
    }
    tl::Object& label = w.create("Coins Spent", &canvas);
    tl::Text* text = nullptr;
    AdsPackage::AnimateText* floating = nullptr;
};

}  // namespace

// Hiding a label puts it back at its remembered place. This one was hidden before its first use,
// so it must not be sent to a position that was never recorded.
TEST_F(ShellFloatingText, AHiddenLabelKeepsItsPlaceUntilUsed) {
    EXPECT_EQ(at(label), tl::Vec2(40, -90));
}

TEST_F(ShellFloatingText, TheTextRisesFadesAndComesBackToItsPlace) {
    w.frame();
    floating->showAnimatedText("+50");
    EXPECT_TRUE(label.activeSelf());
    EXPECT_EQ(text->text(), "+50");

    float highest = at(label).y;
    float lastAlpha = 1;
    bool faded = true;
    int frames = 0;
    // Values are sampled before each frame, so lastAlpha ends as the last opacity seen while the
    // label was active, not the value restored afterwards. The limit of 600 stops a label that
    // never fades.
    for (; frames < 600 && label.activeSelf(); ++frames) {
        const tl::Color c = text->color();
        EXPECT_EQ(tl::Color(c.r, c.g, c.b), tl::Color::white());
        // Equal values are accepted, since the label steps on every other frame and its opacity
        // stands still in between.
        faded = faded && c.a <= lastAlpha;
        lastAlpha = c.a;
        highest = std::max(highest, at(label).y);
        w.frame();
    }
    EXPECT_FALSE(label.activeSelf()) << "deactivated once faded";
    EXPECT_TRUE(faded);
    EXPECT_LT(lastAlpha, 0.1f);
    // About one unit of opacity's worth of frame time at 100 units a second.
    EXPECT_NEAR(highest, -90 + 100, 5);
    // A step every 0.02 s at most once a frame: every other frame at 60 a second.
    EXPECT_NEAR(frames, 120, 3);
    // Place and opacity are both restored at the end, otherwise the next text would start 100
    // units too high and transparent.
    EXPECT_EQ(at(label), tl::Vec2(40, -90));
    EXPECT_EQ(floating->alphaValue, 1);

    floating->showAnimatedText("-20");
    w.frame();
    EXPECT_TRUE(label.activeSelf());
    EXPECT_EQ(text->text(), "-20");
    EXPECT_GT(at(label).y, -90) << "rises again from its first place";
}

// 0.125 is exact in binary, so 1 - 8 * 0.125 is precisely 0 with no rounding to push it below. The
// frame is longer than the 0.02 s step gap, so each frame takes a step and ten are enough.
TEST_F(ShellFloatingText, ReachingExactlyNoOpacityStillEnds) {
    w.setFrameTime(0.125f);  // 8 frames take the opacity to exactly 0
    w.frame();
    floating->showAnimatedText("+5");
    w.runFrames(10);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_EQ(floating->alphaValue, 1);
    EXPECT_EQ(at(label), tl::Vec2(40, -90));
}

// Without a UiRect the local position is what rises. Hiding the object halfway through also
// restores the place, not just a completed fade.
TEST_F(ShellMotion, AFloatingTextWithoutARectangleMovesItsObject) {
    tl::Object& o = w.create("Plain");
    o.setLocalPosition({1, 2, 3});
    o.add<tl::Text>("");
    auto& floating = o.add<AdsPackage::AnimateText>();
    w.frame();
    floating.showAnimatedText("+1");
    w.runFrames(10);
    EXPECT_GT(o.localPosition().y, 2);
    o.setActive(false);
    EXPECT_EQ(o.localPosition(), tl::Vec3(1, 2, 3));
}

namespace {

struct Typed {
    double at;
    std::string text;
};

// Records the text after a frame when it differs from the last entry, with the game time of the
// change. What was shown before the first frame is not recorded, and two characters typed within
// one frame would appear as a single entry.
std::vector<Typed> typeOut(tl::World& w, const tl::Text& text, int frames) {
    std::vector<Typed> typed;
    for (int i = 0; i < frames; ++i) {
        w.frame();
        if (typed.empty() || typed.back().text != text.text())
            typed.push_back({w.clock().gameTime(), text.text()});
    }
    return typed;
}

}  // namespace

TEST_F(ShellMotion, TyperTypesTheDesignedTextACharacterEveryGap) {
    // Two of these frames make one 0.04 s gap, so changes fall exactly on frame ends. Twenty
    // characters have 19 gaps between them: 19 * 0.04 = 0.76 s.
    w.setFrameTime(0.02f);
    tl::Object& o = w.create("Objective", &canvas);
    const std::string designed = "Collect all 5 coins!";
    ASSERT_EQ(designed.size(), 20u);
    tl::Text& text = o.add<tl::Text>(designed);
    o.add<AdsPackage::Typer>();

    const std::vector<Typed> typed = typeOut(w, text, 60);
    ASSERT_EQ(typed.size(), 20u);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(typed[i].text, designed.substr(0, i + 1));
        EXPECT_NEAR(typed[i].at - typed[0].at, 0.04 * i, 1e-6) << i;
    }
    EXPECT_NEAR(typed.back().at - typed.front().at, 0.76, 1e-6);
    EXPECT_EQ(countLines(w, "HI there"), 20);
    EXPECT_EQ(o.get<AdsPackage::Typer>()->words, designed);
}

// Lengths are in UTF-8 bytes: three single-byte letters, then two bytes for the accented e (3 to
// 5), one for the space and three for the tick (6 to 9). The log has 6 lines because it counts
// characters, not the 9 bytes.
TEST_F(ShellMotion, TyperNeverShowsHalfACharacter) {
    tl::Object& o = w.create("Objective", &canvas);
    tl::Text& text = o.add<tl::Text>("Caf\xc3\xa9 \xe2\x9c\x93");  // "Café ✓"
    o.add<AdsPackage::Typer>();
    const std::vector<Typed> typed = typeOut(w, text, 60);
    std::vector<std::size_t> lengths;
    for (const Typed& t : typed) lengths.push_back(t.text.size());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 5, 6, 9}));
    EXPECT_EQ(countLines(w, "HI there"), 6);
}

// The objective screen holds the game at 0.01: counted in game time a 20-letter goal would take
// over a minute to appear, counted in real time it takes under a second.
TEST_F(ShellMotion, TyperOnRealTimeTypesAtItsPaceWhileTheGameCrawls) {
    w.clock().setTimeScale(0.01f);
    for (const bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time" : "game time");
        tl::Object& o = w.create("Objective", &canvas);
        tl::Text& text = o.add<tl::Text>("Collect all 5 coins!");
        o.add<AdsPackage::Typer>().useRealTime = realTime;
        // In game time these 60 frames are only 0.01 s, less than one gap, so just the first
        // letter is out. In real time the 0.76 s needed for all twenty has passed.
        w.runFrames(60);  // a real second
        EXPECT_EQ(text.text().size(), realTime ? 20u : 1u);
        w.destroy(o);
        w.frame();
    }
}

// Old letters are capitals and new ones lower case, so a single character left by the earlier
// typing routine would be found. Sampling for 60 frames gives that routine time to betray itself
// if it were still running.
TEST_F(ShellMotion, ANewObjectiveReplacesTheOneBeingTyped) {
    tl::Object& o = w.create("Objective", &canvas);
    tl::Text& text = o.add<tl::Text>("ABCDEFGH");
    auto& typer = o.add<AdsPackage::Typer>();
    w.runFrames(8);  // a few letters in
    ASSERT_LT(text.text().size(), 8u);
    typer.showObjective("xy");
    EXPECT_EQ(typer.words, "xy");
    const std::vector<Typed> typed = typeOut(w, text, 60);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.back().text, "xy");
    for (const Typed& t : typed) EXPECT_EQ(t.text.find_first_of("ABCDEFGH"), std::string::npos);
}

namespace {

class ShellCanvasButton : public ShellMotion {
  protected:
    ShellCanvasButton() {
        button.add<tl::UiRect>();
        tl::UiRect& rect = *button.get<tl::UiRect>();
        // Anchors and pivot in the corner make the button cover x 100 to 300 and y 100 to 200.
        // Growth goes away from that corner, so a tap at (150, 150) hits it at any point of the
        // pulse.
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setAnchoredPosition({100, 100});
        rect.setSizeDelta({200, 100});
        button.add<tl::Image>();
        pulse = &button.add<OnClickCanvasButton>();
        pulse->onClick.addListener([this] {
            clicks.push_back(w.clock().realTime());
            scaleAtClick = button.localScale().x;
        });
    }
    void tap() { w.input().queueTap({150, 150}); }

    tl::Object& button = w.create("Play", &canvas);
    OnClickCanvasButton* pulse = nullptr;
    std::vector<double> clicks;
    float scaleAtClick = 0;
};

}  // namespace

// The second tap reaches the button while it is still pulsing and must be ignored. Scales of 0 and
// 0.01 show that the pulse runs on real time, so buttons keep working in a paused game.
TEST_F(ShellCanvasButton, TwoQuickTapsGiveOnePulseAndOneClick) {
    struct Case {
        float timeScale;
        float frameTime;
        int framesBetweenTaps;  // about 0.03 s
    };
    const Case cases[] = {{1, 0.01f, 3}, {0, 0.01f, 3}, {1, 1.0f / 60, 2}, {0.01f, 1.0f / 60, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeScale) + " at " + std::to_string(c.frameTime));
        w.clock().setTimeScale(c.timeScale);
        w.setFrameTime(c.frameTime);
        // The world and button are shared by all cases, so clicks and log lines from the previous
        // case have to go before counting.
        clicks.clear();
        w.log().clearRecent();
        tap();
        w.runFrames(2);  // pressed, then released: the click
        const double released = w.clock().realTime();
        EXPECT_TRUE(pulse->running);
        // Two frames of the gap were used by the first tap's press and release. A gap of 2
        // therefore queues the second tap at once.
        w.runFrames(c.framesBetweenTaps - 2);
        tap();
        float peak = 1;
        for (int i = 0; i < 40; ++i) {
            w.frame();
            peak = std::max(peak, button.localScale().x);
        }
        ASSERT_EQ(clicks.size(), 1u);
        // The click can only happen on a frame, so it may miss 0.05 s by up to one frame time.
        EXPECT_NEAR(clicks[0] - released, 0.05, c.frameTime + 1e-4) << "at the peak";
        // Grown most of the way when it fires; the shrink then starts from the full size.
        EXPECT_GT(scaleAtClick, 1.1f);
        EXPECT_FLOAT_EQ(peak, 1.2f);
        // Both taps are logged as received, but a single one gets through to the click.
        EXPECT_EQ(countLines(w, "on pointer click"), 2);
        EXPECT_EQ(countLines(w, "Button Click"), 1);
        EXPECT_FALSE(pulse->running);
        EXPECT_EQ(button.localScale(), tl::Vec3(1, 1, 1)) << "back to its size, not nearly";
    }
}

// Two frames are about 0.033 s, short of the 0.05 s peak, so the interrupted pulse has not clicked
// yet and must not do so later. If running stayed true after the hide, the next tap would be
// ignored and the button would stay dead.
TEST_F(ShellCanvasButton, AnElementShownAgainIsAtRestAndReady) {
    w.frame();
    pulse->onPointerClick();
    w.runFrames(2);
    ASSERT_TRUE(pulse->running);
    ASSERT_NE(button.localScale(), tl::Vec3(1, 1, 1));
    button.setActive(false);
    button.setActive(true);
    EXPECT_FALSE(pulse->running);
    EXPECT_EQ(button.localScale(), tl::Vec3(1, 1, 1));
    pulse->onPointerClick();
    w.runFrames(30);
    EXPECT_EQ(clicks.size(), 1u);
}
