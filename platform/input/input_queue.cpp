#include "platform/input/input_queue.h"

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
           type == InputEvent::Type::Move;
}

bool isKeyEvent(InputEvent::Type type) {
    return type == InputEvent::Type::KeyDown || type == InputEvent::Type::KeyUp;
}

}  // namespace

void InputQueue::push(const InputEvent& event) {
    if (isPointerEvent(event.type) && !finite(event.position)) {
        logWarning("Input event dropped: the pointer position is not a finite number");
        return;
    }
    if (isKeyEvent(event.type) && (event.key == Key::None || *keyName(event.key) == '\0')) {
        logWarning("Input event dropped: no key given");
        return;
    }
    if (event.type == InputEvent::Type::Scroll && !std::isfinite(event.scroll)) {
        logWarning("Input event dropped: the scroll amount is not a finite number");
        return;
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

void InputQueue::dropFront(std::size_t count) {
    if (count >= events_.size()) {
        events_.clear();
        return;
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace tl
