#pragma once
// Pointer, finger, key and pad events waiting for the next frame. Input scripts, the bot and tests
// fill it through Input; a window-system backend fills it from its own events.
#include <cstddef>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace tl {

struct InputEvent {
    enum class Type {
        Press,
        Release,
        Move,
        KeyDown,
        KeyUp,
        Scroll,
        FingerDown,
        FingerMove,
        FingerUp,
        PadButtonDown,
        PadButtonUp,
        PadAxisMotion,
        PadConnected,
        PadDisconnected,
    };
    Type type = Type::Move;
    Vec2 position{0, 0};   // pointer and finger events: pixels from the bottom-left corner
    Key key = Key::None;   // KeyDown, KeyUp
    float scroll = 0;      // Scroll: wheel steps, positive away from the user
    long long finger = 0;  // finger events
    PadButton padButton = PadButton::A;  // PadButtonDown, PadButtonUp
    PadAxis padAxis = PadAxis::LeftX;    // PadAxisMotion
    float value = 0;                     // PadAxisMotion
};

class InputQueue {
  public:
    // Events that would make no sense (non-finite numbers, Key::None) are dropped with a
    // warning, so a bad script line cannot poison the frame state.
    void push(const InputEvent& event);
    void press(Vec2 position);
    void release(Vec2 position);
    void move(Vec2 position);
    void keyDown(Key key);
    void keyUp(Key key);
    void scroll(float steps);
    void fingerDown(long long finger, Vec2 position);
    void fingerMove(long long finger, Vec2 position);
    void fingerUp(long long finger, Vec2 position);
    void padButtonDown(PadButton button);
    void padButtonUp(PadButton button);
    void padAxis(PadAxis axis, float value);
    void padConnected();
    void padDisconnected();

    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    void clear() { events_.clear(); }
    const std::vector<InputEvent>& events() const { return events_; }
    // Input takes the events it applied from the front.
    void dropFront(std::size_t count);

  private:
    // A list rather than a deque: it keeps its room between frames, so queuing a tap
    // allocates nothing once the queue has been that long.
    std::vector<InputEvent> events_;
};

}  // namespace tl
