// The keyboard and pad focus (which controls it reaches, how it moves, pressing through it,
// hiding on pointer use) and fingers as pointers of their own on held controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

class Focus : public ::testing::Test {
  protected:
    Focus() : canvas(w.create("Canvas")) { canvas.add<Canvas>(); }

    // An element at a pixel rectangle (the canvas scale is 1) with an image that catches
    // the pointer.
    Object& image(const std::string& name, const Rect& r, Object* parent = nullptr) {
        Object& o = w.create(name, parent ? parent : &canvas);
        UiRect& rect = o.add<UiRect>();
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setAnchoredPosition({r.x, r.y});
        rect.setSizeDelta({r.width, r.height});
        o.add<Image>();
        return o;
    }
    Button& button(const std::string& name, Vec2 centre, Object* parent = nullptr) {
        Button& b = image(name, {centre.x - 100, centre.y - 40, 200, 80}, parent).add<Button>();
        b.onClick().addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::string focusedName() const {
        const Selectable* s = focus().focused();
        return s ? s->object().name() : "";
    }
    FocusNavigator& focus() const { return w.ui().focus(); }

    mutable World w{WorldOptions::quiet()};
    Object& canvas;
    std::vector<std::string> clicks;
};

// A menu laid out as
//          Top
//   Left  Middle  Right
//         Bottom
class MenuFocus : public Focus {
  protected:
    MenuFocus() {
        button("Top", {960, 800});
        button("Left", {500, 540});
        button("Middle", {960, 540});
        button("Right", {1400, 560});
        button("Bottom", {980, 250});
        w.frame();
    }
};

}  // namespace

TEST_F(MenuFocus, TheFirstMoveShowsTheFocusOnTheFirstControlAndLaterOnesGoThatWay) {
    EXPECT_FALSE(focus().shown());
    EXPECT_EQ(focusedName(), "") << "no focus before any key or pad use";
    focus().move(FocusMove::Left);
    EXPECT_EQ(focusedName(), "Top") << "the first move only shows the focus";

    struct Step {
        FocusMove move;
        const char* lands;
    };
    const Step steps[] = {
        {FocusMove::Up, "Top"},  // nothing further up: it stays
        {FocusMove::Down, "Middle"},
        {FocusMove::Right, "Right"},
        // Middle is hardly lower than Right: down goes to Bottom, though further.
        {FocusMove::Down, "Bottom"},
        {FocusMove::Left, "Left"},
        {FocusMove::Right, "Middle"},
        {FocusMove::Right, "Right"},
        {FocusMove::Right, "Right"},
    };
    for (const Step& s : steps) {
        focus().move(s.move);
        EXPECT_EQ(focusedName(), s.lands) << "moving " << int(s.move);
    }
}

TEST_F(MenuFocus, TabGoesInReadingOrderRoundAndRoundAndShiftTabBack) {
    focus().show();
    EXPECT_EQ(focusedName(), "Top");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        focus().move(FocusMove::Next);
        seen.push_back(focusedName());
    }
    // Rows from the top, left to right within a row (Right sits a little higher than
    // Middle, still on its row).
    EXPECT_EQ(seen, (std::vector<std::string>{"Left", "Middle", "Right", "Bottom", "Top"}));
    focus().move(FocusMove::Previous);
    EXPECT_EQ(focusedName(), "Bottom");
}

TEST_F(MenuFocus, PressAndReleaseClickTheFocusedControlAndAPointerPressHidesTheFocus) {
    focus().move(FocusMove::Up);
    focus().move(FocusMove::Up);
    focus().press();
    EXPECT_TRUE(clicks.empty()) << "a click comes on the release, as with a pointer";
    focus().release();
    EXPECT_EQ(clicks, std::vector<std::string>{"Top"});

    // Moving away while held lets go without a click.
    focus().press();
    focus().move(FocusMove::Down);
    focus().release();
    EXPECT_EQ(clicks.size(), 1u);

    w.input().queueTap({10, 10});
    w.frame();
    EXPECT_FALSE(focus().shown()) << "touching the screen leaves the key and pad way";
    EXPECT_EQ(focusedName(), "");
    focus().press();
    focus().release();
    EXPECT_EQ(clicks.size(), 1u) << "a hidden focus presses nothing";
}

TEST_F(Focus, OnlyTheTopScreensInteractableControlsAreReachable) {
    Button& play = button("Play", {960, 540});
    Button& shop = button("Shop", {960, 300});
    button("Locked", {960, 800}).setInteractable(false);
    image("Held", {100, 100, 200, 200}).add<HoldButton>();
    image("Catch All", {0, 0, 1920, 1080}).add<Button>();  // a tap-anywhere layer below
    w.frame();
    // The catch-all is drawn last: it covers everything.
    EXPECT_TRUE(focus().reachable().empty());

    Canvas& top = w.create("Dialog Canvas").add<Canvas>(10);
    Object& dimmer = image("Dimmer", {0, 0, 1920, 1080}, &top.object());
    Button& yes = button("Yes", {800, 540}, &dimmer);
    button("No", {1120, 540}, &dimmer);
    w.destroyNow(*w.findByName("Catch All"));
    w.frame();
    std::vector<std::string> names;
    for (const Selectable* s : focus().reachable()) names.push_back(s->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Yes", "No"}))
        << "the open dialog's controls only: not the ones under it, not a locked one, not a "
           "held control";
    EXPECT_FALSE(focus().isReachable(play));
    EXPECT_FALSE(focus().isReachable(shop));

    // The dialog closes under the focus: the nearest control left takes it.
    focus().show();
    focus().move(FocusMove::Left);
    EXPECT_EQ(focusedName(), "Yes");
    EXPECT_TRUE(focus().isReachable(yes));
    top.object().setActive(false);
    w.frame();
    EXPECT_EQ(focusedName(), "Play");
}

TEST_F(Focus, TwoFingersHoldTwoControlsAndEachLetsGoOfItsOwn) {
    HoldButton& gas = image("Gas", {1500, 100, 200, 200}).add<HoldButton>();
    HoldButton& steer = image("Steer", {100, 100, 200, 200}).add<HoldButton>();
    Input& in = w.input();
    in.queueFingerDown(1, {1600, 200});
    in.queueFingerDown(2, {200, 200});
    w.frame();
    EXPECT_TRUE(gas.held());
    EXPECT_TRUE(steer.held()) << "the second finger is a pointer of its own";

    // The second finger slides off its control: only that one lets go.
    in.queueFingerMove(2, {900, 600});
    w.frame();
    EXPECT_TRUE(gas.held());
    EXPECT_FALSE(steer.held());
    in.queueFingerMove(2, {200, 200});
    w.frame();
    EXPECT_TRUE(steer.held()) << "sliding back on takes hold again";

    // The first finger lifts; the second keeps holding.
    in.queueFingerUp(1, {1600, 200});
    w.frame();
    EXPECT_FALSE(gas.held());
    EXPECT_TRUE(steer.held());

    // A third finger on the control the second holds does not take it over.
    in.queueFingerDown(3, {210, 210});
    w.frame();
    in.queueFingerUp(3, {210, 210});
    w.frame();
    EXPECT_TRUE(steer.held());
    in.queueFingerUp(2, {200, 200});
    w.frame();
    EXPECT_FALSE(steer.held());
}
