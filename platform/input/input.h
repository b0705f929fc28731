#pragma once
// Input of one frame: the primary pointer (mouse button 0 or the first touch), the other
// fingers on a touch screen, keys, named axes and a gamepad. Screen positions are in pixels from
// the bottom-left corner of the screen. Events come from a backend (SDL in a window) and from the
// scripted queue (input scripts, the bot, tests); queued events take effect at the start of the
// next frame.
//
// Each frame takes events from the front of the queue, in order, up to (not including) the
// first one that would be a second transition of the pointer (press/release) or of the same
// key (down/up) in this frame. So a tap queued at once is pressed in one frame and released
// in the next, and code polling pointerPressed() and pointerReleased() sees both. Moves and
// scrolls belong to the transition that follows them (trailing ones apply at once).
// The same holds for each finger and each pad button.
// The state of a frame stays readable until the next beginFrame().
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class World;
class InputQueue;
class InputBackend;

// clang-format off
enum class Key {
    None,
    Escape,  // also the phone's back key
    Space,
    Return,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Backquote,
    Shift,  // either shift key
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Shift) + 1;

// "Escape", "Space", "A", "1", "F5", ... (case-insensitive); Key::None when unknown.
// Also accepted: "Esc"/"Back" (Escape), "Enter" (Return), "Digit1" (1), "LeftArrow" (Left).
Key keyFromName(const std::string& name);
// The canonical name ("Escape", "Return", "A", "1", "F5"; "None" for Key::None), which
// keyFromName reads back; "" for a value outside the enum.
const char* keyName(Key key);

// A gamepad's buttons and axes, as the usual console layout names them (A at the bottom of
// the four face buttons). Every connected pad feeds the same ones.
// clang-format off
enum class PadButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
// clang-format on
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::DpadRight) + 1;

// Sticks read -1..1 (x to the right, y upwards); triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::RightTrigger) + 1;

// "a", "start", "dpup", "leftshoulder", ... (case-insensitive); nothing when unknown.
std::optional<PadButton> padButtonFromName(const std::string& name);
const char* padButtonName(PadButton button);
// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger" (case-insensitive).
std::optional<PadAxis> padAxisFromName(const std::string& name);
const char* padAxisName(PadAxis axis);
bool isTrigger(PadAxis axis);

// A finger on a touch screen other than the one that is the primary pointer.
struct Touch {
    long long finger = 0;
    Vec2 position{0, 0};
    bool pressed = false;   // went down this frame
    bool held = false;      // is down
    bool released = false;  // came up this frame (and is gone next frame)
};

class Input {
  public:
    // "Mouse X" / "Mouse Y" are the pointer movement of the frame in pixels times this
    // (10 pixels make one axis unit), the scale desktop engines give their mouse deltas.
    static constexpr float kAxisUnitsPerPixel = 0.1f;

    explicit Input(World& world);
    ~Input();

    void beginFrame();
    void endFrame();

    // The primary pointer, this frame.
    bool pointerPressed() const;   // went down this frame
    bool pointerHeld() const;      // is down
    bool pointerReleased() const;  // went up this frame
    Vec2 pointerPosition() const;
    // Pixels the pointer moved this frame. A press puts the pointer where it lands without
    // counting as movement (a new touch is not a drag); moves and the release point count.
    // The first position ever reported (a mouse entering the window) is no movement either.
    Vec2 pointerDelta() const;

    bool keyPressed(Key key) const;
    bool keyReleased(Key key) const;
    bool keyHeld(Key key) const;

    // "Mouse X", "Mouse Y" (pointer movement this frame), "Mouse ScrollWheel"; 0 if unknown.
    float axis(const std::string& name) const;

    // Fingers beyond the primary pointer, each its own pointer. The first finger down while
    // the primary pointer is up becomes the primary pointer.
    const std::vector<Touch>& touches() const;
    // The primary pointer or any other finger went down this frame.
    bool anyPointerPressed() const;

    // The gamepad. A button or axis event with no pad connected counts as a pad plugged in.
    bool padConnected() const;
    // A pad went away this frame: its buttons came up and its axes went back to rest.
    bool padDisconnected() const;
    bool padButtonPressed(PadButton button) const;
    bool padButtonHeld(PadButton button) const;
    bool padButtonReleased(PadButton button) const;
    float padAxis(PadAxis axis) const;
    // The axis went past `threshold` (away from rest, on the threshold's side) this frame: a
    // stick flicked, a trigger pulled.
    bool padAxisPushed(PadAxis axis, float threshold) const;

    // The scripted queue.
    void queuePress(Vec2 position);
    void queueRelease(Vec2 position);
    void queueMove(Vec2 position);
    void queueKeyDown(Key key);
    void queueKeyUp(Key key);
    void queueScroll(float steps);
    void queueTap(Vec2 position);  // press, then release
    void queueKey(Key key);        // down, then up
    // Fingers by their own id; positions as for the pointer.
    void queueFingerDown(long long finger, Vec2 position);
    void queueFingerMove(long long finger, Vec2 position);
    void queueFingerUp(long long finger, Vec2 position);
    void queuePadButtonDown(PadButton button);
    void queuePadButtonUp(PadButton button);
    void queuePadAxis(PadAxis axis, float value);  // clamped to the axis's range
    void queuePadConnected();
    void queuePadDisconnected();
    std::size_t pendingEvents() const;
    void clearQueue();
    InputQueue& queue();

    // The window system's events; nullptr leaves only the scripted queue.
    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const;

  private:
    struct State;
    World& world_;
    std::unique_ptr<State> state_;
};

}  // namespace tl
