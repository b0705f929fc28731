// Input: the pointer and keys across frames, axes, the scripted queue, backends, key names.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_backend.h"
#include "platform/input/input_queue.h"

using namespace tl;

namespace {

// Counts recent log lines at exactly this level whose text contains the part. A substring is
// enough, so a test can name the one word it cares about and leave out the rest of the message.
int countLines(World& w, LogLevel level, const std::string& part) {
    int n = 0;
    for (const LogLine& l : w.log().recent())
        if (l.level == level && l.message.find(part) != std::string::npos) ++n;
    return n;
}

// gtest builds a new fixture object for each test, so every test starts with its own world and no
// queued event or held key carries over.
class InputTest : public ::testing::Test {
  protected:
    World w{WorldOptions::quiet()};
    // Has to stay below the world: members are initialized in declaration order, and this
    // reference is taken from it.
    Input& in = w.input();
};

// The state expected after one frame. A press frame has both pressed and held set; a release frame
// has held already cleared.
struct PointerFrame {
    bool pressed, held, released;
    Vec2 position;
};

// The trace puts the frame number into a failure message. Without it, a failing check inside a
// table loop would not tell which row it belongs to.
void expectPointer(const Input& in, const PointerFrame& f, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(in.pointerPressed(), f.pressed);
    EXPECT_EQ(in.pointerHeld(), f.held);
    EXPECT_EQ(in.pointerReleased(), f.released);
    EXPECT_EQ(in.pointerPosition(), f.position);
}

}  // namespace

TEST_F(InputTest, TapIsPressedInOneFrameAndReleasedInTheNext) {
    // A tap is stored as two events, a press and a release at the same point, hence the two
    // pending.
    in.queueTap({40, 60});
    EXPECT_EQ(in.pendingEvents(), 2u);
    // Queued events wait for the next frame.
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerHeld());

    // The press and the release change the same pointer, so each takes a frame of its own; taken
    // together, the game would never see the press. The position outlives the release.
    const std::vector<PointerFrame> frames = {
        {true, true, false, {40, 60}},
        {false, false, true, {40, 60}},
        {false, false, false, {40, 60}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The frame runs before the check, so row i describes the state after frame i + 1 of the
        // test.
        w.frame();
        expectPointer(in, frames[i], int(i));
    }
    EXPECT_EQ(in.pendingEvents(), 0u);
}

// Four transitions of one pointer take four frames: 10,10 down and up, then 300,200 down and up.
// The fifth row shows that the last release does not linger.
TEST_F(InputTest, TwoTapsQueuedTogetherSpreadOverFourFrames) {
    in.queueTap({10, 10});
    in.queueTap({300, 200});
    const std::vector<PointerFrame> frames = {
        {true, true, false, {10, 10}},     {false, false, true, {10, 10}},
        {true, true, false, {300, 200}},   {false, false, true, {300, 200}},
        {false, false, false, {300, 200}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        w.frame();
        expectPointer(in, frames[i], int(i));
    }
    // The second tap lands where it is: a jump to a new touch is no movement.
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
}

TEST_F(InputTest, DragAcrossFramesReportsMovementOnTheMouseAxes) {
    in.queuePress({100, 200});
    w.frame();
    EXPECT_TRUE(in.pointerPressed());
    // The press sets the starting point of the drag, so arriving at (100, 200) is not counted as
    // movement.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 0);

    in.queueMove({130, 180});
    w.frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerPressed());
    // The delta is the new position minus the one of the previous frame: 130 - 100 = 30 and 180 -
    // 200 = -20.
    EXPECT_EQ(in.pointerDelta(), Vec2(30, -20));
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 30 * Input::kAxisUnitsPerPixel);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -20 * Input::kAxisUnitsPerPixel);

    // A frame without events: held still, no movement.
    w.frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);

    // Several moves in one frame add up, and the release point counts as movement too.
    in.queueMove({150, 180});
    // This move goes back by 10 pixels. Movement is summed with its sign, so x gives 20 - 10 + 20
    // = 30 and not the 50 pixels travelled.
    in.queueMove({140, 185});
    in.queueRelease({160, 190});
    w.frame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    // From (130, 180) to (160, 190) is 30 and 10 pixels, at a tenth of an axis unit per pixel.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 1.0f);
    EXPECT_EQ(in.pointerPosition(), Vec2(160, 190));

    // Movement and the release flag belong to one frame, so a frame without events has to clear
    // both.
    w.frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
    EXPECT_FALSE(in.pointerReleased());
}

// The release cannot share a frame with the press. The move between them could, but it is held
// back so that the movement arrives together with the transition it leads to.
TEST_F(InputTest, MovesQueuedWithADragWaitForTheTransitionAfterThem) {
    in.queuePress({0, 0});
    in.queueMove({50, 0});
    in.queueRelease({80, 40});
    w.frame();
    expectPointer(in, {true, true, false, {0, 0}}, 0);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
    // The move and the release apply together here: 50 + 30 = 80 pixels across and 40 down the y
    // axis, read as 8 and 4.
    w.frame();
    expectPointer(in, {false, false, true, {80, 40}}, 1);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 8);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 4);
}

TEST_F(InputTest, TheFirstPointerPositionSeenIsNoMovement) {
    // A mouse entering the window far from the corner the pointer was assumed at.
    in.queueMove({900, 500});
    w.frame();
    EXPECT_EQ(in.pointerPosition(), Vec2(900, 500));
    EXPECT_EQ(in.pointerDelta(), Vec2(0, 0));
    // From now on there is a known position to measure from: 10 and -5 pixels become 1.0 and -0.5.
    in.queueMove({910, 495});
    w.frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -0.5f);
}

// Nothing goes down or up, so no event has a reason to wait: one frame uses both moves, the last
// position wins, and moving alone does not hold the pointer.
TEST_F(InputTest, MovesWithoutATransitionApplyAtOnce) {
    in.queueMove({20, 30});
    in.queueMove({25, 30});
    w.frame();
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 30));
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pendingEvents(), 0u);
}

// Wheel steps are summed within a frame and dropped at the next one, so a scroll is not read
// twice.
TEST_F(InputTest, ScrollWheelAddsUpForOneFrame) {
    in.queueScroll(1);
    in.queueScroll(0.5f);
    w.frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 1.5f);
    w.frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    in.queueMove({100, 100});
    w.frame();
    EXPECT_EQ(in.axis("Horizontal"), 0);
    EXPECT_EQ(in.axis("Horizontal"), 0);
    EXPECT_EQ(in.axis("mouse x"), 0);  // names are exact
    // Two reads give one warning, so code that asks every frame does not flood the log. The quotes
    // around the name keep messages about other axes out of the count.
    EXPECT_EQ(countLines(w, LogLevel::Warning, "'Horizontal'"), 1);
}

// Pressed and released are each true for a single frame, at the two ends; held is true from the
// press frame up to, but not including, the release frame.
TEST_F(InputTest, KeyIsPressedHeldAndReleasedAcrossFrames) {
    in.queueKeyDown(Key::Space);
    w.frame();
    EXPECT_TRUE(in.keyPressed(Key::Space));
    EXPECT_TRUE(in.keyHeld(Key::Space));
    EXPECT_FALSE(in.keyReleased(Key::Space));
    EXPECT_FALSE(in.keyHeld(Key::Return));

    w.frame();
    EXPECT_FALSE(in.keyPressed(Key::Space));
    EXPECT_TRUE(in.keyHeld(Key::Space));

    in.queueKeyUp(Key::Space);
    w.frame();
    EXPECT_TRUE(in.keyReleased(Key::Space));
    EXPECT_FALSE(in.keyHeld(Key::Space));

    w.frame();
    EXPECT_FALSE(in.keyReleased(Key::Space));
}

TEST_F(InputTest, KeyQueuedAsDownAndUpSpansTwoFramesWhileOtherKeysShareOne) {
    in.queueKey(Key::Escape);
    in.queueKeyDown(Key::A);
    // Escape's up waits for the next frame, and A (queued after it) waits with it.
    w.frame();
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_FALSE(in.keyHeld(Key::A));
    // Escape going up and A going down concern different keys, so they fit into the same frame
    // once the wait is over.
    w.frame();
    EXPECT_TRUE(in.keyReleased(Key::Escape));
    EXPECT_TRUE(in.keyPressed(Key::A));

    // Different keys going down together take effect in the same frame.
    in.queueKeyDown(Key::B);
    in.queueKeyDown(Key::F5);
    w.frame();
    EXPECT_TRUE(in.keyPressed(Key::B));
    EXPECT_TRUE(in.keyPressed(Key::F5));
    // A was never queued as up, so it is still held two frames after the press was queued.
    EXPECT_TRUE(in.keyHeld(Key::A));
}

// The order is kept across kinds of input too. Four events take three frames: Escape down, then
// Escape up with the press, then the release.
TEST_F(InputTest, LaterEventsNeverOvertakeEarlierOnes) {
    // The key comes first, so the tap after it is seen only once the key is released.
    in.queueKey(Key::Escape);
    in.queueTap({5, 5});
    w.frame();
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_FALSE(in.pointerPressed());
    w.frame();
    EXPECT_TRUE(in.keyReleased(Key::Escape));
    EXPECT_TRUE(in.pointerPressed());
    w.frame();
    EXPECT_TRUE(in.pointerReleased());
}

// A down for a key that is already down changes nothing, so it needs no frame of its own. All four
// events are used up in one frame.
TEST_F(InputTest, RepeatedDownOrPressIsNotASecondTransition) {
    in.queueKeyDown(Key::Q);
    in.queueKeyDown(Key::Q);
    in.queuePress({1, 1});
    in.queuePress({9, 1});
    w.frame();
    EXPECT_TRUE(in.keyPressed(Key::Q));
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vec2(9, 1));  // the second press only moved it
    EXPECT_EQ(in.pendingEvents(), 0u);
    w.frame();
    EXPECT_TRUE(in.keyHeld(Key::Q));
    EXPECT_FALSE(in.keyPressed(Key::Q));
}

TEST_F(InputTest, ClearQueueAndBadEvents) {
    in.queueTap({1, 2});
    in.queueKey(Key::Z);
    // A tap and a key each queue a down and an up: 2 + 2.
    EXPECT_EQ(in.pendingEvents(), 4u);
    in.clearQueue();
    EXPECT_EQ(in.pendingEvents(), 0u);
    w.frame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.keyPressed(Key::Z));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    in.queuePress({nan, 0});
    in.queueMove({0, std::numeric_limits<float>::infinity()});
    // Counts as two bad events, the down and the up. With the four other calls that makes the six
    // warnings expected below.
    in.queueKey(Key::None);
    in.queueKeyDown(static_cast<Key>(1000));
    in.queueScroll(nan);
    // Bad events are refused when they are queued, so they never take a place in the queue or
    // delay a good event.
    EXPECT_EQ(in.pendingEvents(), 0u);
    EXPECT_EQ(countLines(w, LogLevel::Warning, "Input event dropped"), 6);
    w.frame();
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(0, 0));  // neither the cleared tap nor the bad ones
    // Asking about a key outside the range has to answer false as well, not only queueing one.
    EXPECT_FALSE(in.keyHeld(static_cast<Key>(1000)));
}

namespace {

// Stands in for a window system: delivers a scripted batch per poll.
class FakeBackend : public InputBackend {
  public:
    // The counter belongs to the caller and must outlive the backend. That lets the test read it
    // after the backend has been handed over and replaced.
    FakeBackend(std::vector<std::vector<InputEvent>> batches, int& polls)
        : batches_(std::move(batches)), polls_(polls) {}
    // Counts every call, also those after the script has run out, which push nothing.
    void poll(InputQueue& queue) override {
        ++polls_;
        // The index moves on once per poll, because a range expression is evaluated once. An empty
        // batch therefore uses up a poll of its own.
        if (next_ < batches_.size())
            for (const InputEvent& e : batches_[next_++]) queue.push(e);
    }

  private:
    std::vector<std::vector<InputEvent>> batches_;
    int& polls_;
    std::size_t next_ = 0;
};

}  // namespace

// Backend events join the same queue as scripted ones, so the one-transition-per-frame rule and
// the order hold for both.
TEST_F(InputTest, BackendEventsFollowTheSameFrameRules) {
    using T = InputEvent::Type;
    int polls = 0;
    auto backend = std::make_unique<FakeBackend>(
        std::vector<std::vector<InputEvent>>{
            {{T::Press, {7, 8}, Key::None, 0}, {T::Release, {7, 8}, Key::None, 0}},
            {},
            {{T::KeyDown, {}, Key::Return, 0}},
        },
        polls);
    // Kept for comparing addresses only, as the ownership moves away in the next line.
    const InputBackend* fake = backend.get();
    in.setBackend(std::move(backend));
    EXPECT_EQ(in.backend(), fake);
    // A fast click inside one poll still shows as a press and then a release.
    w.frame();
    EXPECT_TRUE(in.pointerPressed());
    // This poll delivers the empty batch; the release seen here was left over from the first one.
    w.frame();
    EXPECT_TRUE(in.pointerReleased());
    // Queued between frames, the tap comes before what the backend delivers at the next
    // poll, so the key waits behind the tap's release.
    in.queueTap({1, 1});
    // The queue now holds press, release and Return. The press is taken, the release has to wait,
    // and Return may not overtake it.
    w.frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_FALSE(in.keyHeld(Key::Return));
    EXPECT_EQ(polls, 3);

    // Removing the backend stops the polling but keeps what it already delivered: the release and
    // Return still come through in the next frame.
    in.setBackend(nullptr);
    EXPECT_EQ(in.backend(), nullptr);
    w.frame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_TRUE(in.keyPressed(Key::Return));
    EXPECT_EQ(polls, 3);
}

TEST(InputKeyNames, EveryKeyRoundTripsInAnyCase) {
    // Walks the key values from 1 up to kKeyCount, so a key added without a name, or with a name
    // another key claims first, fails here.
    for (int i = 1; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        const std::string name = keyName(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(keyFromName(name), key) << name;
        std::string lower = name, upper = name;
        // The cast matters: passing a negative char to tolower or toupper is undefined.
        for (char& c : lower) c = char(std::tolower((unsigned char)c));
        for (char& c : upper) c = char(std::toupper((unsigned char)c));
        EXPECT_EQ(keyFromName(lower), key) << lower;
        EXPECT_EQ(keyFromName(upper), key) << upper;
    }
}

// Several names may lead to one key, while each key gives back a single name. Outer spaces and
// case do not matter, so " space " is Space, and a digit works with or without its prefix.
TEST(InputKeyNames, AliasesAndCanonicalNames) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Escape", Key::Escape},  {"esc", Key::Escape},
        {"Back", Key::Escape},    {"Return", Key::Return},
        {"ENTER", Key::Return},   {"Space", Key::Space},
        {" space ", Key::Space},  {"1", Key::Digit1},
        {"Digit1", Key::Digit1},  {"digit0", Key::Digit0},
        {"F5", Key::F5},          {"f12", Key::F12},
        {"F1", Key::F1},          {"a", Key::A},
        {"LeftArrow", Key::Left}, {"Backspace", Key::Backspace},
        {"tab", Key::Tab},        {"Down", Key::Down},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << c.name;

    EXPECT_STREQ(keyName(Key::Return), "Return");
    EXPECT_STREQ(keyName(Key::Digit7), "7");
    EXPECT_STREQ(keyName(Key::F10), "F10");
    EXPECT_STREQ(keyName(Key::None), "None");
    // Values just past either end give an empty string. A null pointer would fail this comparison,
    // so the result can be printed without a check.
    EXPECT_STREQ(keyName(static_cast<Key>(kKeyCount)), "");
    EXPECT_STREQ(keyName(static_cast<Key>(-1)), "");
}

// Near misses on purpose: F0 and F13 lie on either side of F1 to F12, "1 2" has a space inside
// rather than around it, and "Entr" shows that a partial name does not match.
TEST(InputKeyNames, UnknownNamesAreNone) {
    for (const char* name :
         {"", "None", "F13", "F0", "Digit", "Digit10", "AA", "Ctrl", "1 2", "Escape!", "Entr"})
        EXPECT_EQ(keyFromName(name), Key::None) << "'" << name << "'";
}
