// Input's gamepad and fingers: pad buttons and axes across frames, a pad that goes away, the
// names scripts use, every finger its own pointer, and SDL's events reaching them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_queue.h"
#include "platform/input/sdl_input_backend.h"

using namespace tl;

namespace {

// Every test gets a fresh World, so no pad or finger state carries over. Tests queue events, run a
// frame to apply them, then read the state; pressed, released and disconnected flags last a single
// frame, while held and axis values persist.
class PadInput : public ::testing::Test {
  protected:
    World w{WorldOptions::quiet()};
    // Bound to the World above, so it must stay declared after it: members are initialised in
    // order of declaration.
    Input& in = w.input();
};

}  // namespace

TEST_F(PadInput, AButtonIsPressedHeldAndReleasedAcrossFramesAndAPressConnectsThePad) {
    EXPECT_FALSE(in.padConnected());
    in.queuePadButtonDown(PadButton::A);
    in.queuePadButtonDown(PadButton::Start);
    // The up for A sits in the same queue as its down. Applying both in one frame would hide the
    // tap, so the first frame takes the two downs and leaves this up for the second.
    in.queuePadButtonUp(PadButton::A);
    w.frame();
    EXPECT_TRUE(in.padConnected()) << "a pad that sends a button is there";
    EXPECT_TRUE(in.padButtonPressed(PadButton::A));
    EXPECT_TRUE(in.padButtonHeld(PadButton::A));
    EXPECT_TRUE(in.padButtonPressed(PadButton::Start)) << "other buttons share the frame";
    w.frame();
    EXPECT_TRUE(in.padButtonReleased(PadButton::A)) << "the release waits for the next frame";
    EXPECT_FALSE(in.padButtonHeld(PadButton::A));
    EXPECT_TRUE(in.padButtonHeld(PadButton::Start));
    EXPECT_FALSE(in.padButtonPressed(PadButton::Start));
    w.frame();
    EXPECT_FALSE(in.padButtonReleased(PadButton::A));
}

TEST_F(PadInput, AxesAreClampedAndAPushIsSeenOnceWhenTheThresholdIsCrossed) {
    in.queuePadAxis(PadAxis::LeftX, -3);
    in.queuePadAxis(PadAxis::RightTrigger, -0.5f);
    w.frame();
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), -1);
    EXPECT_EQ(in.padAxis(PadAxis::RightTrigger), 0) << "a trigger has no far side";
    // The threshold's sign picks the direction: the axis went from 0 to -1, which passes -0.5 but
    // not 0.5.
    EXPECT_TRUE(in.padAxisPushed(PadAxis::LeftX, -0.5f));
    EXPECT_FALSE(in.padAxisPushed(PadAxis::LeftX, 0.5f)) << "pushed the other way";
    // No axis event is queued here, so the value stays -1. It was beyond -0.5 on the previous
    // frame too, hence no push.
    w.frame();
    EXPECT_FALSE(in.padAxisPushed(PadAxis::LeftX, -0.5f)) << "held over is no new push";
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), -1);

    in.queuePadAxis(PadAxis::RightTrigger, 0.4f);
    w.frame();
    EXPECT_FALSE(in.padAxisPushed(PadAxis::RightTrigger, 0.5f));
    // From 0.4 to 0.9 crosses 0.5 in this frame; the earlier step from 0 to 0.4 stopped short of
    // it.
    in.queuePadAxis(PadAxis::RightTrigger, 0.9f);
    w.frame();
    EXPECT_TRUE(in.padAxisPushed(PadAxis::RightTrigger, 0.5f));
    EXPECT_FALSE(in.padAxisPushed(PadAxis::RightTrigger, 0)) << "no threshold, no push";

    const std::size_t before = in.pendingEvents();
    // The count is compared without running a frame, because the value has to be refused on its
    // way into the queue. NaN fails every ordered comparison, so a range check further on could
    // let it through.
    in.queue().padAxis(PadAxis::LeftY, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(in.pendingEvents(), before) << "a value that is no number is dropped";
}

TEST_F(PadInput, APadThatGoesAwayLetsGoOfEverythingItHeld) {
    in.queuePadConnected();
    in.queuePadButtonDown(PadButton::A);
    in.queuePadAxis(PadAxis::RightTrigger, 1);
    in.queuePadAxis(PadAxis::LeftX, 0.7f);
    // All five events share one queue. The disconnect would wipe out the press if applied with it,
    // so it is held back to the second frame.
    in.queuePadDisconnected();
    w.frame();
    EXPECT_TRUE(in.padButtonHeld(PadButton::A)) << "the press is seen before the pad goes";
    EXPECT_FALSE(in.padDisconnected());
    // No button-up or axis event was queued, so the release and the zeroed axes checked below come
    // from the disconnect alone.
    w.frame();
    EXPECT_TRUE(in.padDisconnected());
    EXPECT_FALSE(in.padConnected());
    EXPECT_TRUE(in.padButtonReleased(PadButton::A));
    EXPECT_FALSE(in.padButtonHeld(PadButton::A));
    EXPECT_EQ(in.padAxis(PadAxis::RightTrigger), 0);
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0);
    w.frame();
    EXPECT_FALSE(in.padDisconnected()) << "for one frame only";

    // With nothing plugged in, a disconnect is nothing.
    in.queuePadDisconnected();
    w.frame();
    EXPECT_FALSE(in.padDisconnected());

    // Two pads: one going leaves the other connected.
    in.queuePadConnected();
    in.queuePadConnected();
    // The stray disconnect above must not count as minus one: two connects and this one would then
    // leave 0 pads instead of 1. With no button press in the queue, all three are applied in the
    // same frame.
    in.queuePadDisconnected();
    w.frame();
    EXPECT_TRUE(in.padDisconnected());
    EXPECT_TRUE(in.padConnected());
}

TEST(PadNames, EveryButtonAndAxisRoundTripsInAnyCaseAndUnknownNamesAreNothing) {
    // Casting the index relies on the enumerators running from 0 to the count without gaps; a new
    // button is then covered without touching the test.
    for (int i = 0; i < kPadButtonCount; ++i) {
        const PadButton b = PadButton(i);
        std::string upper = padButtonName(b);
        // The cast matters because toupper is undefined for a negative char.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(padButtonFromName(padButtonName(b)), b);
        EXPECT_EQ(padButtonFromName(upper), b) << upper;
    }
    for (int i = 0; i < kPadAxisCount; ++i)
        EXPECT_EQ(padAxisFromName(padAxisName(PadAxis(i))), PadAxis(i));
    // Spelled-out names pin what scripts write; the round trip alone would still pass if a name
    // changed in both directions.
    EXPECT_EQ(padButtonFromName("dpup"), PadButton::DpadUp);
    EXPECT_EQ(padButtonFromName("rightshoulder"), PadButton::RightShoulder);
    EXPECT_EQ(padButtonFromName("z"), std::nullopt);
    EXPECT_EQ(padButtonFromName(""), std::nullopt);
    EXPECT_EQ(padAxisFromName("lefttrigger"), PadAxis::LeftTrigger);
    EXPECT_EQ(padAxisFromName("leftz"), std::nullopt);
    EXPECT_TRUE(isTrigger(PadAxis::RightTrigger));
    EXPECT_FALSE(isTrigger(PadAxis::RightY));
}

TEST_F(PadInput, TheFirstFingerIsThePointerAndEveryOtherOneIsItsOwn) {
    in.queueFingerDown(11, {100, 100});
    in.queueFingerDown(12, {500, 300});
    w.frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 100));
    // Finger 11 drives the pointer and is not listed among the touches; only finger 12 is.
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].finger, 12);
    EXPECT_TRUE(in.touches()[0].pressed);
    EXPECT_TRUE(in.anyPointerPressed());

    in.queueFingerMove(12, {520, 310});
    w.frame();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.anyPointerPressed());
    EXPECT_EQ(in.touches()[0].position, Vec2(520, 310));
    EXPECT_TRUE(in.touches()[0].held);

    // Lifting the second finger leaves the first one down.
    in.queueFingerUp(12, {520, 310});
    w.frame();
    EXPECT_TRUE(in.pointerHeld());
    // A lifted finger stays listed for one frame with its released flag set, so callers can see it
    // go, and is removed on the next.
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].released);
    w.frame();
    EXPECT_TRUE(in.touches().empty());

    // A new finger while the first is still down is a press of its own: a new touch.
    in.queueFingerDown(13, {700, 200});
    w.frame();
    EXPECT_TRUE(in.anyPointerPressed());
    EXPECT_FALSE(in.pointerPressed());

    // The first finger lifting frees the pointer; the next new finger takes it.
    in.queueFingerUp(11, {100, 100});
    // Finger 13 is still down but is not promoted to pointer. It stays a touch, and finger 14, the
    // next to land, becomes the pointer.
    w.frame();
    EXPECT_TRUE(in.pointerReleased());
    in.queueFingerDown(14, {300, 300});
    w.frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vec2(300, 300));
    ASSERT_EQ(in.touches().size(), 1u) << "finger 13 is still its own";
    EXPECT_EQ(in.touches()[0].finger, 13);
}

TEST_F(PadInput, AFingerTappedWithinOneQueueIsDownInOneFrameAndUpInTheNext) {
    in.queueFingerDown(1, {10, 10});  // the pointer
    in.queueFingerDown(2, {50, 50});
    in.queueFingerUp(2, {50, 50});
    w.frame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].pressed);
    EXPECT_FALSE(in.touches()[0].released);
    w.frame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].released);
    // An up for a finger nobody knows changes nothing.
    in.queueFingerUp(99, {1, 1});
    // This frame also removes finger 2's released entry, so the list ends up empty while finger 1
    // still holds the pointer.
    w.frame();
    EXPECT_TRUE(in.touches().empty());
    EXPECT_TRUE(in.pointerHeld());
}

TEST(SdlPadEvents, ControllerButtonsAxesAndFingersReachTheQueue) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The inner scope destroys the backend before the SDL subsystem is shut down at the end of
        // the test.
        SdlInputBackend backend;
        InputQueue queue;
        backend.poll(queue);  // pads plugged in before start arrive now
        // Leaves only the events pushed below, so the size and the indices checked later are
        // exact.
        queue.clear();

        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        SDL_PushEvent(&e);
        // SDL_Event is a union, so it is cleared between kinds to keep one event's bytes from
        // showing up as another's fields. SDL_PushEvent copies the event, which makes reusing the
        // variable fine.
        e = {};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = -32768;  // SDL's up
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // About half of 32767, so the trigger should read close to 0.5.
        e.caxis.value = 16384;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 7;
        SDL_PushEvent(&e);
        e.tfinger.fingerId = 8;
        SDL_PushEvent(&e);
        backend.poll(queue);

        using T = InputEvent::Type;
        ASSERT_EQ(queue.size(), 5u);
        const auto& ev = queue.events();
        EXPECT_EQ(ev[0].type, T::PadButtonDown);
        EXPECT_EQ(ev[0].padButton, PadButton::DpadLeft);
        EXPECT_EQ(ev[1].type, T::PadAxisMotion);
        EXPECT_EQ(ev[1].padAxis, PadAxis::LeftY);
        EXPECT_FLOAT_EQ(ev[1].value, 1) << "up is positive, as on the screen";
        EXPECT_NEAR(ev[2].value, 0.5f, 0.01f);
        EXPECT_EQ(ev[3].type, T::FingerDown);
        EXPECT_EQ(ev[3].finger, 7);
        EXPECT_EQ(ev[4].finger, 8) << "every finger is passed on, not only the first";
    }
    // The raw range is lopsided, -32768 to 32767, yet both ends must land exactly on -1 and 1. A
    // trigger's negative values become 0.
    EXPECT_EQ(SdlInputBackend::padAxisValue(PadAxis::LeftX, 32767), 1);
    EXPECT_EQ(SdlInputBackend::padAxisValue(PadAxis::LeftX, -32768), -1);
    EXPECT_EQ(SdlInputBackend::padAxisValue(PadAxis::LeftTrigger, -100), 0);
    EXPECT_EQ(SdlInputBackend::padButtonFromSdl(SDL_CONTROLLER_BUTTON_B), PadButton::B);
    EXPECT_EQ(SdlInputBackend::padButtonFromSdl(SDL_CONTROLLER_BUTTON_GUIDE), std::nullopt);
    EXPECT_EQ(SdlInputBackend::padAxisFromSdl(SDL_CONTROLLER_AXIS_RIGHTX), PadAxis::RightX);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A virtual pad, which SDL treats as a game controller like a plugged-in one: plugged in,
// pressed and pulled, then unplugged, all through the backend into Input.
TEST(SdlPadEvents, APadPluggedInPressedAndUnpluggedAtAnyTime) {
    World w(WorldOptions::quiet());
    Input& in = w.input();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    in.setBackend(std::make_unique<SdlInputBackend>());
    // The first frame polls the new backend, which would report a real pad already plugged in and
    // spoil the checks that follow.
    w.frame();
    ASSERT_FALSE(in.padConnected()) << "a machine with a pad of its own is no place for this";

    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    w.frame();
    EXPECT_TRUE(in.padConnected());

    // The virtual device reads its state when SDL updates its joysticks (at each poll).
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    // SDL finds a joystick by instance id only once it has been opened, so a non-null result shows
    // that the frame above opened the new device.
    ASSERT_NE(stick, nullptr) << "the backend opened it";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    w.frame();
    // Held state and axis value outlast the frame they arrive in, so the checks hold whichever of
    // the two frames brought them; a pressed check would depend on the exact one.
    w.frame();
    EXPECT_TRUE(in.padButtonHeld(PadButton::A));
    EXPECT_GT(in.padAxis(PadAxis::RightTrigger), 0.9f);

    // Unplugged with the button still down and the trigger still pulled, so letting go has to come
    // from the loss of the pad.
    SDL_JoystickDetachVirtual(device);
    w.frame();
    w.frame();
    EXPECT_FALSE(in.padConnected());
    EXPECT_FALSE(in.padButtonHeld(PadButton::A)) << "nothing stays held by a pad that is gone";
    EXPECT_EQ(in.padAxis(PadAxis::RightTrigger), 0);
    // The World lives until the end of the test, so a backend left in place would outlast the SDL
    // subsystem that is shut down next.
    in.setBackend(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
