#pragma once
// Input of one frame: the primary pointer (mouse button 0 or the first touch), keys and
// named axes. Screen positions are in pixels from the bottom-left corner of the screen.
// Events come from a backend (SDL in a window) and from the scripted queue (input scripts,
// the bot, tests); queued events take effect at the start of the next frame.
//
// Each frame takes events from the front of the queue, in order, up to (not including) the
// first one that would be a second transition of the pointer (press/release) or of the same
// key (down/up) in this frame. So a tap queued at once is pressed in one frame and released
// in the next, and code polling pointerPressed() and pointerReleased() sees both. Moves and
// scrolls belong to the transition that follows them (trailing ones apply at once).
// The state of a frame stays readable until the next beginFrame().
#include <memory>
#include <string>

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
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Backquote) + 1;

// "Escape", "Space", "A", "1", "F5", ... (case-insensitive); Key::None when unknown.
// Also accepted: "Esc"/"Back" (Escape), "Enter" (Return), "Digit1" (1), "LeftArrow" (Left).
Key keyFromName(const std::string& name);
// The canonical name ("Escape", "Return", "A", "1", "F5"; "None" for Key::None), which
// keyFromName reads back; "" for a value outside the enum.
const char* keyName(Key key);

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

    // The scripted queue.
    void queuePress(Vec2 position);
    void queueRelease(Vec2 position);
    void queueMove(Vec2 position);
    void queueKeyDown(Key key);
    void queueKeyUp(Key key);
    void queueScroll(float steps);
    void queueTap(Vec2 position);  // press, then release
    void queueKey(Key key);        // down, then up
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
