/*
 * Builds input events and keeps them in arrival order until the frame code takes them. The helpers
 * named after one kind of event fill in an InputEvent and hand it to push, which is the one gate
 * into the list: it logs and drops unusable events and limits pad axis values. Readers look at the
 * list through events(), then call dropFront with the number they applied, so the rest wait in
 * order.
 */
#include "platform/input/input_queue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace tl {

namespace {

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool isPointerEvent(InputEvent::Type type) {
    return type == InputEvent::Type::Press || type == InputEvent::Type::Release ||
           type == InputEvent::Type::Move || type == InputEvent::Type::FingerDown ||
           type == InputEvent::Type::FingerMove || type == InputEvent::Type::FingerUp;
}

bool isPadButtonEvent(InputEvent::Type type) {
    return type == InputEvent::Type::PadButtonDown || type == InputEvent::Type::PadButtonUp;
}

bool isKeyEvent(InputEvent::Type type) {
    return type == InputEvent::Type::KeyDown || type == InputEvent::Type::KeyUp;
}

}  // namespace

void InputQueue::push(const InputEvent& given) {
    // A copy, because the axis clamp below changes the value and the caller's event must stay as
    // given.
    InputEvent event = given;
    if (isPointerEvent(event.type) && !finite(event.position)) {
        logWarning("Input event dropped: the pointer position is not a finite number");
        return;
    }
    // Two tests are needed: Key::None has a real name, "None", while a number cast to Key from
    // outside the enum has an empty one.
    if (isKeyEvent(event.type) && (event.key == Key::None || *keyName(event.key) == '\0')) {
        logWarning("Input event dropped: no key given");
        return;
    }
    if (event.type == InputEvent::Type::Scroll && !std::isfinite(event.scroll)) {
        logWarning("Input event dropped: the scroll amount is not a finite number");
        return;
    }
    if (isPadButtonEvent(event.type) && *padButtonName(event.padButton) == '\0') {
        logWarning("Input event dropped: no pad button given");
        return;
    }
    if (event.type == InputEvent::Type::PadAxisMotion) {
        if (*padAxisName(event.padAxis) == '\0' || !std::isfinite(event.value)) {
            logWarning("Input event dropped: the pad axis or its value is not usable");
            return;
        }
        // Triggers have no negative side: -0.4 becomes 0 on a trigger but stays -0.4 on a stick,
        // and -1.7 on a stick becomes -1. The finite test has to come first, since clamp lets NaN
        // through.
        event.value = std::clamp(event.value, isTrigger(event.padAxis) ? 0.0f : -1.0f, 1.0f);
    }
    events_.push_back(event);
}

void InputQueue::press(Vec2 position) {
    push({InputEvent::Type::Press, position, Key::None, 0});
}

void InputQueue::release(Vec2 position) {
    push({InputEvent::Type::Release, position, Key::None, 0});
}

void InputQueue::move(Vec2 position) {
    push({InputEvent::Type::Move, position, Key::None, 0});
}

void InputQueue::keyDown(Key key) {
    push({InputEvent::Type::KeyDown, {0, 0}, key, 0});
}

void InputQueue::keyUp(Key key) {
    push({InputEvent::Type::KeyUp, {0, 0}, key, 0});
}

void InputQueue::scroll(float steps) {
    push({InputEvent::Type::Scroll, {0, 0}, Key::None, steps});
}

void InputQueue::fingerDown(long long finger, Vec2 position) {
    // Fields not listed here keep the defaults of InputEvent, so only the finger id is left to
    // set.
    InputEvent e{InputEvent::Type::FingerDown, position};
    e.finger = finger;
    push(e);
}

void InputQueue::fingerMove(long long finger, Vec2 position) {
    InputEvent e{InputEvent::Type::FingerMove, position};
    e.finger = finger;
    push(e);
}

void InputQueue::fingerUp(long long finger, Vec2 position) {
    InputEvent e{InputEvent::Type::FingerUp, position};
    e.finger = finger;
    push(e);
}

void InputQueue::padButtonDown(PadButton button) {
    InputEvent e{InputEvent::Type::PadButtonDown};
    e.padButton = button;
    push(e);
}

void InputQueue::padButtonUp(PadButton button) {
    InputEvent e{InputEvent::Type::PadButtonUp};
    e.padButton = button;
    push(e);
}

void InputQueue::padAxis(PadAxis axis, float value) {
    InputEvent e{InputEvent::Type::PadAxisMotion};
    e.padAxis = axis;
    e.value = value;
    push(e);
}

void InputQueue::padConnected() {
    push(InputEvent{InputEvent::Type::PadConnected});
}

void InputQueue::padDisconnected() {
    push(InputEvent{InputEvent::Type::PadDisconnected});
}

// A count past the end empties the list: 5 with 3 events waiting clears all 3, where erase would
// run past the end.
void InputQueue::dropFront(std::size_t count) {
    if (count >= events_.size()) {
        events_.clear();
        return;
    }
    // The remaining events move up in order: dropping 2 of 5 makes the third one the first.
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace tl
