// The event system: hit testing, presses, clicks, holds, selection, sliders, and image fill.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

// Places elements at pixel rectangles under one canvas, feeds pointer states to the event system
// and reads back hits, presses, selection and values. Most tests call press, hold, release and
// idle, which go straight to processPointer without running a frame; a gesture is a press, any
// number of holds, then a release at the final position. The scripted tests queue input instead
// and let the world's frames deliver it to the same controls. Slider values and image fill are
// also checked on bare components, with no canvas or pointer.
class UiFixture : public ::testing::Test {
  protected:
    UiFixture() : canvas(w.create("Canvas")) { canvas.add<Canvas>(); }

    // An element at a pixel rectangle (the canvas scale is 1).
    Object& element(const std::string& name, const Rect& r, Object* parent = nullptr) {
        Object& o = w.create(name, parent ? parent : &canvas);
        UiRect& rect = o.add<UiRect>();
        // Anchors that coincide make sizeDelta the full size, and a pivot at {0, 0} puts that
        // corner of the element at the given position.
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setAnchoredPosition({r.x, r.y});
        rect.setSizeDelta({r.width, r.height});
        return o;
    }
    // The Image is what the pointer hits: its raycastTarget is on by default, while a bare element
    // has nothing to catch it.
    Object& image(const std::string& name, const Rect& r, Object* parent = nullptr) {
        Object& o = element(name, r, parent);
        o.add<Image>();
        return o;
    }
    Button& button(const std::string& name, const Rect& r, int* clicks) {
        Object& o = image(name, r);
        Button& b = o.add<Button>();
        // The pointer is copied into the listener, so the caller's counter must live as long as
        // the button can be clicked.
        b.onClick().addListener([clicks] { ++*clicks; });
        return b;
    }

    EventSystem& events() { return w.ui().eventSystem(); }
    // The flags mean went down, is down and went up, in that order. A press sets the first two, a
    // hold the second alone, a release the third alone.
    void press(Vec2 p) { events().processPointer(true, true, false, p); }
    void hold(Vec2 p) { events().processPointer(false, true, false, p); }
    void release(Vec2 p) { events().processPointer(false, false, true, p); }
    void idle(Vec2 p) { events().processPointer(false, false, false, p); }

    // Must stay above canvas: members are built in declaration order, and canvas refers to an
    // object created in w.
    World w;
    Object& canvas;
};

}  // namespace

TEST_F(UiFixture, HitTestingFindsTheTopmostRaycastTarget) {
    Object& back = image("back", {100, 100, 200, 200});
    Object& front = image("front", {150, 150, 200, 200});
    Object& label = element("label", {100, 100, 400, 400});
    label.add<Text>("over everything");  // text does not catch the pointer by default
    // back covers 100 to 300 and front 150 to 350 on both axes, so this point is on back alone,
    // {200, 200} on both and {320, 320} on front alone.
    EXPECT_EQ(events().elementAt({120, 120}), &back);
    EXPECT_EQ(events().elementAt({200, 200}), &front) << "later sibling is on top";
    EXPECT_EQ(events().elementAt({320, 320}), &front);
    EXPECT_EQ(events().elementAt({50, 50}), nullptr);

    // The label was created last, so it is on top as soon as it catches the pointer.
    label.get<Text>()->setRaycastTarget(true);
    EXPECT_EQ(events().elementAt({200, 200}), &label);
    label.get<Text>()->setRaycastTarget(false);

    front.setAsFirstSibling();
    EXPECT_EQ(events().elementAt({200, 200}), &back);
    // Disabling the Image is enough to let the pointer through; the object itself stays active.
    back.get<Image>()->setEnabled(false);
    EXPECT_EQ(events().elementAt({200, 200}), &front);
    front.setActive(false);
    EXPECT_EQ(events().elementAt({200, 200}), nullptr);
}

TEST_F(UiFixture, HigherSortOrderCanvasIsOnTopAndDisabledCanvasesAreIgnored) {
    Object& low = image("low", {0, 0, 100, 100});
    Object& popup = w.create("Popup");
    Canvas& popupCanvas = popup.add<Canvas>(5);
    Object& high = image("high", {0, 0, 100, 100}, &popup);
    EXPECT_EQ(events().elementAt({50, 50}), &high);
    // The fixture's canvas keeps its default order, which lies between -1 and 5, so this moves the
    // popup below it.
    popupCanvas.setSortOrder(-1);
    EXPECT_EQ(events().elementAt({50, 50}), &low);
    popupCanvas.setSortOrder(5);
    popupCanvas.setEnabled(false);
    EXPECT_EQ(events().elementAt({50, 50}), &low);
    // UI that is not under any canvas is never hit.
    w.create("stray").add<UiRect>();
    EXPECT_EQ(events().elementAt({960, 540}), nullptr);
}

TEST_F(UiFixture, PointerOverUiFollowsThePointerEachFrame) {
    image("panel", {0, 0, 100, 100});
    idle({50, 50});
    EXPECT_TRUE(events().pointerOverUi());
    idle({500, 500});
    EXPECT_FALSE(events().pointerOverUi());
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOverTheSameButton) {
    int a = 0, b = 0;
    Button& buttonA = button("A", {0, 0, 100, 50}, &a);
    button("B", {200, 0, 100, 50}, &b);

    press({10, 10});
    EXPECT_TRUE(buttonA.isPressed());
    EXPECT_EQ(a, 0) << "nothing on the press itself";
    release({20, 20});
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(buttonA.isPressed());

    press({10, 10});
    // x = 250 lies on B, which spans 200 to 300. The press still belongs to A, so neither button
    // is clicked.
    hold({250, 10});
    release({250, 10});
    EXPECT_EQ(a, 1) << "released over another button";
    EXPECT_EQ(b, 0) << "B was never pressed";

    // Sliding off and back on before letting go still clicks.
    press({10, 10});
    hold({500, 500});
    hold({50, 25});
    release({50, 25});
    EXPECT_EQ(a, 2);

    // Pressing empty space and releasing over a button does nothing.
    press({500, 500});
    release({10, 10});
    EXPECT_EQ(a, 2);
    // A release with no press before it does nothing either.
    release({10, 10});
    EXPECT_EQ(a, 2);
}

TEST_F(UiFixture, PressOnAChildGoesToTheButtonAbove) {
    int clicks = 0;
    Button& b = button("Play", {0, 0, 200, 100}, &clicks);
    Object& icon = image("icon", {10, 10, 20, 20}, &b.object());
    EXPECT_EQ(events().elementAt({15, 15}), &icon);
    press({15, 15});
    EXPECT_EQ(events().currentSelected().get(), &b.object());
    // This point is on the button but outside the icon, which ends at 30. Press and release both
    // lead to the same button, so it counts as a click even though different elements were hit.
    release({100, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, NonInteractableButtonsGetNoClick) {
    int clicks = 0;
    Button& b = button("Buy", {0, 0, 100, 50}, &clicks);
    b.setInteractable(false);
    press({10, 10});
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(b.currentColor(), b.disabledColor());
    release({10, 10});
    EXPECT_EQ(clicks, 0);

    // Turned off while held: no click either.
    b.setInteractable(true);
    press({10, 10});
    EXPECT_TRUE(b.isPressed());
    // The button shows its state by tinting the Image on its own object.
    EXPECT_EQ(b.object().get<Image>()->drawColor(), b.pressedColor());
    // The press is dropped right here, not at the release, so the button stops looking pressed
    // while the pointer is still down.
    b.setInteractable(false);
    EXPECT_FALSE(b.isPressed());
    release({10, 10});
    EXPECT_EQ(clicks, 0);

    // A disabled button component does not take the press; deactivated mid-press, no click.
    b.setInteractable(true);
    b.setEnabled(false);
    press({10, 10});
    release({10, 10});
    EXPECT_EQ(clicks, 0);
    b.setEnabled(true);
    press({10, 10});
    b.object().setActive(false);
    // Coming back before the release does not restore the press that deactivation ended.
    b.object().setActive(true);
    release({10, 10});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, ClickListenerMayDestroyTheButton) {
    int clicks = 0;
    Button& b = button("Close", {0, 0, 100, 50}, &clicks);
    Object& o = b.object();
    // Added after the counting listener, and the click is still counted although this one destroys
    // the button while onClick is running. From then on b and o must not be used, so the checks
    // below go by position.
    b.onClick().addListener([this, &o] { w.destroyNow(o); });
    press({10, 10});
    release({10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events().elementAt({10, 10}), nullptr);
    press({10, 10});
    release({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, SelectionFollowsPressesAndClearsOnEmptyOrPlainElements) {
    int clicks = 0;
    Button& b = button("Settings", {0, 0, 100, 50}, &clicks);
    image("backdrop", {300, 300, 100, 100});
    EXPECT_FALSE(events().currentSelected());

    press({10, 10});
    release({10, 10});
    EXPECT_EQ(events().currentSelected().get(), &b.object());
    press({350, 350});
    release({350, 350});
    EXPECT_FALSE(events().currentSelected()) << "an image is not selectable";

    press({10, 10});
    release({10, 10});
    press({900, 900});
    release({900, 900});
    EXPECT_FALSE(events().currentSelected()) << "empty space";

    events().setSelected(&b.object());
    EXPECT_EQ(events().currentSelected().get(), &b.object());
    // The selection does not keep its object alive; it reads as empty once the object is
    // destroyed.
    w.destroyNow(b.object());
    EXPECT_FALSE(events().currentSelected());
}

TEST_F(UiFixture, DraggingASliderSetsItsValue) {
    Object& o = image("volume", {100, 0, 100, 20});
    // The arguments are minimum, maximum and starting value.
    Slider& s = o.add<Slider>(0, 10, 0);
    std::vector<float> changes;
    s.onValueChanged().add([&](float v) { changes.push_back(v); });

    // The press alone already sets the value: the slider spans x from 100 to 200, so 150 is
    // halfway, or 5 of 10.
    press({150, 10});
    EXPECT_FLOAT_EQ(s.value(), 5);
    EXPECT_EQ(events().currentSelected().get(), &o);
    // y = 30 is below or above the 20 pixel bar, yet the drag goes on, as it follows the pointer
    // wherever it moves until the release. x = 175 gives 7.5.
    hold({175, 30});
    EXPECT_FLOAT_EQ(s.value(), 7.5f);
    hold({175, 30});  // no movement, no change event
    // Past either end the value stops at the limit: 400 gives 10, and 0 gives 0 further down.
    hold({400, 10});
    EXPECT_FLOAT_EQ(s.value(), 10);
    hold({0, 10});
    release({0, 10});
    EXPECT_FLOAT_EQ(s.value(), 0);
    EXPECT_EQ(changes, (std::vector<float>{5, 7.5f, 10, 0}));
    hold({150, 10});
    EXPECT_FLOAT_EQ(s.value(), 0) << "moves after the release do nothing";

    s.setWholeNumbers(true);
    s.setDirection(Slider::Direction::RightToLeft);
    press({123, 10});  // 23% from the left is 77% along a right-to-left slider
    // 77% of 10 is 7.7, which whole numbers round to 8.
    EXPECT_FLOAT_EQ(s.value(), 8);
    release({123, 10});

    s.setInteractable(false);
    // If these were taken, 190 would give 1 and 110 would give 9 in this direction.
    press({190, 10});
    hold({110, 10});
    EXPECT_FLOAT_EQ(s.value(), 8);
}

TEST(SliderValues, ValueIsClampedRoundedAndRangeChecked) {
    World w;
    Slider& s = w.create("s").add<Slider>(0, 1, 0.5f);
    int changes = 0;
    s.onValueChanged().add([&](float) { ++changes; });
    s.setValue(3);
    EXPECT_EQ(s.value(), 1);
    s.setValue(-3);
    EXPECT_EQ(s.value(), 0);
    // NaN must not get into the value, and it raises no change event: the two counted below come
    // from 3 and -3.
    s.setValue(std::nanf(""));
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(changes, 2);
    s.setValueWithoutNotify(0.25f);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.25f);

    w.log().clearRecent();
    // Reversed limits are swapped and logged once, and the current 0.25 is raised to the new
    // minimum of 2.
    s.setRange(10, 2);
    EXPECT_EQ(s.minValue(), 2);
    EXPECT_EQ(s.maxValue(), 10);
    EXPECT_EQ(s.value(), 2);
    EXPECT_EQ(w.log().recent().size(), 1u);
    s.setWholeNumbers(true);
    s.setValue(6.6f);
    EXPECT_EQ(s.value(), 7);
    // A range with no whole number in it keeps a plain clamped value.
    s.setRange(0.2f, 0.7f);
    EXPECT_FLOAT_EQ(s.value(), 0.7f);
}

TEST(ImageFill, AmountIsClampedAndOriginsChecked) {
    World w;
    Image& img = w.create("bar").add<Image>("bar_fill");
    // Pairs of the amount given and the amount kept; NaN counts as 0.
    const std::pair<float, float> amounts[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f},
                                               {1, 1},     {2, 1}, {std::nanf(""), 0}};
    for (auto [in, out] : amounts) {
        img.setFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
    EXPECT_TRUE(img.raycastTarget());
    EXPECT_FALSE(Text().raycastTarget());

    img.setType(Image::Type::Filled);
    img.setFillMethod(Image::FillMethod::Radial360);
    img.setFillOrigin(3);
    EXPECT_EQ(img.fillOrigin(), 3);
    w.log().clearRecent();
    // Origin 3 is valid for Radial360 but 4 is not: it is refused with one log entry, and the
    // earlier origin stays.
    img.setFillOrigin(4);
    EXPECT_EQ(img.fillOrigin(), 3);
    EXPECT_EQ(w.log().recent().size(), 1u);
    // Horizontal has no origin 3, so changing the method also resets the origin to 0.
    img.setFillMethod(Image::FillMethod::Horizontal);
    EXPECT_EQ(img.fillOrigin(), 0) << "left would be origin 3 no longer";
}

TEST_F(UiFixture, ScriptedInputReachesButtonsThroughTheFrame) {
    int clicks = 0;
    button("Go", {0, 0, 100, 50}, &clicks);
    w.input().queueTap({40, 20});
    // A tap takes two frames, the press in this one and the release in the next, so the click
    // comes with the second.
    w.frame();
    EXPECT_TRUE(events().pressedControl());
    EXPECT_EQ(clicks, 0);
    w.frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events().currentSelected().get(), w.findByName("Go"));

    w.input().queuePress({40, 20});
    w.input().queueMove({400, 400});
    w.input().queueRelease({400, 400});
    // Three frames give the press, the move and the release one each. The release is off the
    // button, so clicks stays at 1.
    w.runFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, HoldButtonIsHeldWhileThePointerThatWentDownOnItStaysOverIt) {
    Object& gasObject = image("Gas", {0, 0, 100, 100});
    HoldButton& gas = gasObject.add<HoldButton>();
    image("Arrow", {25, 25, 50, 50}, &gasObject);
    HoldButton& brake = image("Brake", {200, 0, 100, 100}).add<HoldButton>();
    // Read before any press, as the resting colour that the later checks compare with.
    const Color normal = gasObject.get<Image>()->drawColor();

    idle({50, 50});
    EXPECT_FALSE(gas.held()) << "hovering is not holding";
    press({50, 50});
    EXPECT_TRUE(gas.held()) << "pressed on its arrow, a child";
    hold({60, 70});
    EXPECT_TRUE(gas.held());
    EXPECT_NE(gasObject.get<Image>()->drawColor(), normal) << "looks pressed";
    hold({500, 500});
    EXPECT_FALSE(gas.held()) << "slid off";
    EXPECT_EQ(gasObject.get<Image>()->drawColor(), normal) << "and looks let go";
    // This point is on Gas itself, outside the arrow. The press began on the arrow, but both
    // belong to the same hold button, so it is held again.
    hold({20, 20});
    EXPECT_TRUE(gas.held()) << "slid back on while still down";
    hold({250, 50});
    EXPECT_FALSE(gas.held());
    EXPECT_FALSE(brake.held()) << "the pointer went down on the other one";
    release({250, 50});
    EXPECT_FALSE(gas.held());
    EXPECT_FALSE(brake.held());

    press({250, 50});
    EXPECT_TRUE(brake.held());
    brake.setInteractable(false);
    hold({250, 50});
    EXPECT_FALSE(brake.held()) << "not interactable";
    brake.setInteractable(true);
    // The pointer has to go up first so that the next press is a new one, for the hidden case.
    release({250, 50});
    press({250, 50});
    brake.object().setActive(false);
    EXPECT_FALSE(brake.held()) << "hidden";
    brake.object().setActive(true);
    hold({250, 50});
    EXPECT_FALSE(brake.held()) << "hiding ended the press";
    release({250, 50});
}

TEST_F(UiFixture, ScriptedPressHoldsAHoldButtonOverManyFramesUntilTheRelease) {
    HoldButton& gas = image("Gas", {0, 0, 100, 100}).add<HoldButton>();
    w.input().queuePress({50, 50});
    int heldFrames = 0;
    for (int i = 0; i < 30; ++i) {
        // One queued press is enough: the pointer stays down over frames with no new input. It
        // takes effect in the first frame, so all 30 count.
        w.frame();
        heldFrames += gas.held() ? 1 : 0;
    }
    EXPECT_EQ(heldFrames, 30);
    w.input().queueRelease({50, 50});
    w.frame();
    EXPECT_FALSE(gas.held());

    // A move off it with the pointer still down lets go as well.
    w.input().queuePress({50, 50});
    w.frame();
    ASSERT_TRUE(gas.held());
    w.input().queueMove({400, 50});
    w.frame();
    EXPECT_FALSE(gas.held());
}
