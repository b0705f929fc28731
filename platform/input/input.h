#pragma once
// Input of one frame: the primary pointer (mouse button 0 or the first touch), keys and
// named axes. Screen positions are in pixels from the bottom-left corner of the screen.
// Events come from a backend (SDL in a window) and from the scripted queue (input scripts,
// the bot, tests); queued events take effect at the start of the next frame.
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace tl {

class World;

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
};

// "Escape", "Space", "A", "1", "F5", ... (case-insensitive); Key::None when unknown.
Key keyFromName(const std::string& name);
const char* keyName(Key key);

class Input {
public:
    explicit Input(World& world);
    ~Input();

    void beginFrame();
    void endFrame();

    // The primary pointer, this frame.
    bool pointerPressed() const;   // went down this frame
    bool pointerHeld() const;      // is down
    bool pointerReleased() const;  // went up this frame
    Vec2 pointerPosition() const;

    bool keyPressed(Key key) const;
    bool keyReleased(Key key) const;
    bool keyHeld(Key key) const;

    // "Mouse X", "Mouse Y" (pointer movement this frame), "Mouse ScrollWheel"; 0 if unknown.
    float axis(const std::string& name) const;

private:
    struct State;
    World& world_;
    std::unique_ptr<State> state_;
};

}  // namespace tl
