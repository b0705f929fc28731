// The immediate-mode GUI pass: which components are asked, layout, and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

// A debug menu: lays out its buttons and notes which were clicked.
struct Menu : ComponentOf<Menu> {
    std::vector<std::string> labels;
    // Not owned, and null when a test only wants to know who was asked; clicks are then dropped.
    std::vector<std::string>* clicked = nullptr;
    // Counts the calls of onGui, so a test can tell a component that was skipped from one that was
    // asked.
    int passes = 0;
    Menu(std::vector<std::string> l, std::vector<std::string>* c)
        : labels(std::move(l)), clicked(c) {}
    void onGui(Gui& gui) override {
        ++passes;
        // button() stands before the null check so that each button is laid out even when there is
        // no list to note clicks in.
        for (const std::string& label : labels)
            if (gui.button(label) && clicked) clicked->push_back(label);
    }
};

class GuiTest : public ::testing::Test {
  protected:
    // One frame's pointer, then the GUI pass, as World::frame does it.
    void pass(bool pressed, bool held, bool released, Vec2 at) {
        // The pointer goes in first: the tests expect a release to give its click in the very same
        // pass.
        w.ui().processPointer(pressed, held, released, at);
        w.ui().guiPass();
    }
    // Reads the layout of the last pass, so a pass or a frame must have run before.
    Vec2 centreOf(std::size_t i) { return w.ui().gui().buttons().at(i).rect.center(); }

    World w;
    // The menus write here through their pointer. Nothing clears it between passes, so the clicks
    // of a test add up.
    std::vector<std::string> clicked;
};

}  // namespace

TEST_F(GuiTest, ButtonsStackDownFromTheTopLeftAcrossComponents) {
    w.create("first").add<Menu>(std::vector<std::string>{"Restart", "Skip level"}, &clicked);
    w.create("second").add<Menu>(std::vector<std::string>{"Add coins"}, &clicked);
    pass(false, false, false, {0, 0});
    const auto& buttons = w.ui().gui().buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const Gui::Layout& l = w.ui().gui().layout();
    EXPECT_EQ(buttons[0].label, "Restart");
    EXPECT_EQ(buttons[2].label, "Add coins");
    // Screen y points up and a rect is placed by its lower edge, so the top button starts at the
    // screen height less the margin and its own height.
    EXPECT_EQ(buttons[0].rect, (Rect{l.margin.x, 1080 - l.margin.y - l.buttonSize.y, l.buttonSize.x,
                                     l.buttonSize.y}));
    // Both menus share one column: the step from "Skip level" to "Add coins" is the same as the
    // step inside the first menu.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].rect.x, buttons[0].rect.x);
        EXPECT_FLOAT_EQ(buttons[i - 1].rect.y - buttons[i].rect.y, l.buttonSize.y + l.spacing);
    }
    // The next pass lays out afresh.
    pass(false, false, false, {0, 0});
    EXPECT_EQ(w.ui().gui().buttons().size(), 3u);
}

TEST_F(GuiTest, OnlyEnabledComponentsOnActiveObjectsAreAsked) {
    Menu& on = w.create("on").add<Menu>(std::vector<std::string>{"A"}, nullptr);
    Menu& off = w.create("off").add<Menu>(std::vector<std::string>{"B"}, nullptr);
    off.setEnabled(false);
    Object& hidden = w.create("hidden");
    Menu& inactive = hidden.add<Menu>(std::vector<std::string>{"C"}, nullptr);
    hidden.setActive(false);
    // A whole frame rather than pass(), so this also checks that World::frame runs the GUI pass
    // exactly once.
    w.frame();
    EXPECT_EQ(on.passes, 1);
    EXPECT_EQ(off.passes, 0);
    EXPECT_EQ(inactive.passes, 0);
    ASSERT_EQ(w.ui().gui().buttons().size(), 1u);
    EXPECT_EQ(w.ui().gui().buttons()[0].label, "A");
}

TEST_F(GuiTest, ClickOnReleaseOverTheButtonThatWasPressed) {
    w.create("menu").add<Menu>(std::vector<std::string>{"One", "Two"}, &clicked);
    pass(false, false, false, {0, 0});
    // Copied once and used throughout: the same labels land in the same places in every pass.
    const Vec2 one = centreOf(0), two = centreOf(1);

    pass(true, true, false, one);
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(w.ui().gui().buttons()[0].held);
    pass(false, true, false, one);
    pass(false, false, true, one);
    EXPECT_EQ(clicked, (std::vector<std::string>{"One"}));
    // The flag tells of the latest pass, the one with the release.
    EXPECT_TRUE(w.ui().gui().buttons()[0].clicked);

    // Pressed on one, released on the other: nothing.
    pass(true, true, false, one);
    pass(false, true, false, two);
    // Held needs the pointer over the button that was pressed; being down over another one is not
    // enough.
    EXPECT_FALSE(w.ui().gui().buttons()[1].held);
    pass(false, false, true, two);
    EXPECT_EQ(clicked.size(), 1u);

    // Pressed on empty space, released on a button: nothing.
    pass(true, true, false, {1500, 100});
    pass(false, false, true, two);
    EXPECT_EQ(clicked.size(), 1u);

    // Released off the button after pressing it: nothing, and the press does not linger.
    pass(true, true, false, two);
    pass(false, false, true, {1500, 100});
    pass(false, false, true, two);
    EXPECT_EQ(clicked.size(), 1u);

    // After the three failed tries a plain press and release still works, even with no held pass
    // in between.
    pass(true, true, false, two);
    pass(false, false, true, two);
    EXPECT_EQ(clicked, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(GuiTest, ButtonsWithTheSameLabelAreToldApart) {
    w.create("menu").add<Menu>(std::vector<std::string>{"Toggle", "Toggle"}, &clicked);
    pass(false, false, false, {0, 0});
    const Vec2 first = centreOf(0), second = centreOf(1);
    // With the label alone as identity, this press and release would pass for a click on one
    // button.
    pass(true, true, false, first);
    pass(false, false, true, second);
    EXPECT_TRUE(clicked.empty());
    pass(true, true, false, second);
    pass(false, false, true, second);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(w.ui().gui().buttons()[1].clicked);
    EXPECT_FALSE(w.ui().gui().buttons()[0].clicked);
}

TEST_F(GuiTest, ScriptedTapClicksThroughTheFrame) {
    w.create("menu").add<Menu>(std::vector<std::string>{"Pause"}, &clicked);
    // Lays the button out first, as centreOf has nothing to read before that.
    w.frame();
    w.input().queueTap(centreOf(0));
    // Two frames leave room for the press and for the release after it, which is what clicks.
    w.runFrames(2);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Pause"}));
}
