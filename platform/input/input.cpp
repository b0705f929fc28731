#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <set>

#include "platform/core/log.h"
#include "platform/input/input_backend.h"
#include "platform/input/input_queue.h"

namespace tl {

namespace {

// Canonical names in enum order.
constexpr const char* kKeyNames[] = {
    "None", "Escape", "Space", "Return", "Backspace", "Tab", "Left", "Right", "Up",        "Down",
    "A",    "B",      "C",     "D",      "E",         "F",   "G",    "H",     "I",         "J",
    "K",    "L",      "M",     "N",      "O",         "P",   "Q",    "R",     "S",         "T",
    "U",    "V",      "W",     "X",      "Y",         "Z",   "0",    "1",     "2",         "3",
    "4",    "5",      "6",     "7",      "8",         "9",   "F1",   "F2",    "F3",        "F4",
    "F5",   "F6",     "F7",    "F8",     "F9",        "F10", "F11",  "F12",   "Backquote",
};
static_assert(std::size(kKeyNames) == kKeyCount, "one name per key");

struct KeyAlias {
    const char* name;  // lower case
    Key key;
};
constexpr KeyAlias kAliases[] = {
    {"esc", Key::Escape},     {"back", Key::Escape},      {"enter", Key::Return},
    {"leftarrow", Key::Left}, {"rightarrow", Key::Right}, {"uparrow", Key::Up},
    {"downarrow", Key::Down}, {"`", Key::Backquote},      {"grave", Key::Backquote},
};

std::string lowerTrimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int keyIndex(Key key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount ? i : -1;
}

}  // namespace

Key keyFromName(const std::string& name) {
    std::string lower = lowerTrimmed(name);
    if (lower.size() == 6 && lower.starts_with("digit") && std::isdigit((unsigned char)lower[5]))
        lower = lower.substr(5);
    for (int i = 1; i < kKeyCount; ++i) {
        if (lowerTrimmed(kKeyNames[i]) == lower) return static_cast<Key>(i);
    }
    for (const KeyAlias& alias : kAliases)
        if (lower == alias.name) return alias.key;
    return Key::None;
}

const char* keyName(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[i] : "";
}

struct Input::State {
    InputQueue queue;
    std::unique_ptr<InputBackend> backend;

    bool held = false;
    bool pressed = false;
    bool released = false;
    Vec2 position{0, 0};
    // Until the pointer is first seen its position is a guess: the first report is no move.
    bool positionKnown = false;
    Vec2 delta{0, 0};
    float scroll = 0;
    std::array<bool, kKeyCount> keyHeld{};
    std::array<bool, kKeyCount> keyPressed{};
    std::array<bool, kKeyCount> keyReleased{};

    std::set<std::string> unknownAxesReported;
};

Input::Input(World& world) : world_(world), state_(std::make_unique<State>()) {}
Input::~Input() = default;

void Input::beginFrame() {
    State& s = *state_;
    if (s.backend) s.backend->poll(s.queue);

    s.pressed = s.released = false;
    s.delta = {0, 0};
    s.scroll = 0;
    s.keyPressed.fill(false);
    s.keyReleased.fill(false);

    bool pointerChanged = false;
    std::array<bool, kKeyCount> keyChanged{};
    // Moves and scrolls wait here until the transition after them is known to apply.
    Vec2 pendingPosition = s.position;
    Vec2 pendingDelta{0, 0};
    float pendingScroll = 0;
    auto commitPending = [&] {
        s.position = pendingPosition;
        s.delta += pendingDelta;
        s.scroll += pendingScroll;
        pendingDelta = {0, 0};
        pendingScroll = 0;
    };
    auto moveTo = [&](Vec2 p) {
        if (s.positionKnown) pendingDelta += p - pendingPosition;
        pendingPosition = p;
        s.positionKnown = true;
    };

    const auto& events = s.queue.events();
    std::size_t applied = 0;
    bool stopped = false;
    for (std::size_t i = 0; i < events.size() && !stopped; ++i) {
        const InputEvent& e = events[i];
        switch (e.type) {
            case InputEvent::Type::Move:
                moveTo(e.position);
                continue;
            case InputEvent::Type::Scroll:
                pendingScroll += e.scroll;
                continue;
            case InputEvent::Type::Press:
                if (s.held) {  // already down: only a move
                    moveTo(e.position);
                } else if (pointerChanged) {
                    stopped = true;
                    continue;
                } else {
                    pendingPosition = e.position;  // lands there; not a drag
                    s.positionKnown = true;
                    s.held = s.pressed = pointerChanged = true;
                }
                break;
            case InputEvent::Type::Release:
                if (!s.held) {
                    moveTo(e.position);
                } else if (pointerChanged) {
                    stopped = true;
                    continue;
                } else {
                    moveTo(e.position);
                    s.held = false;
                    s.released = pointerChanged = true;
                }
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: {
                const int k = keyIndex(e.key);
                const bool down = e.type == InputEvent::Type::KeyDown;
                if (k >= 0 && s.keyHeld[k] != down) {
                    if (keyChanged[k]) {
                        stopped = true;
                        continue;
                    }
                    keyChanged[k] = true;
                    s.keyHeld[k] = down;
                    (down ? s.keyPressed : s.keyReleased)[k] = true;
                }
                break;
            }
        }
        commitPending();
        applied = i + 1;
    }
    if (!stopped) {
        commitPending();
        applied = events.size();
    }
    s.queue.dropFront(applied);
}

// The frame's state stays readable until the next beginFrame (tests read it between frames).
void Input::endFrame() {}

bool Input::pointerPressed() const {
    return state_->pressed;
}
bool Input::pointerHeld() const {
    return state_->held;
}
bool Input::pointerReleased() const {
    return state_->released;
}
Vec2 Input::pointerPosition() const {
    return state_->position;
}
Vec2 Input::pointerDelta() const {
    return state_->delta;
}

bool Input::keyPressed(Key key) const {
    const int k = keyIndex(key);
    return k >= 0 && state_->keyPressed[k];
}

bool Input::keyReleased(Key key) const {
    const int k = keyIndex(key);
    return k >= 0 && state_->keyReleased[k];
}

bool Input::keyHeld(Key key) const {
    const int k = keyIndex(key);
    return k >= 0 && state_->keyHeld[k];
}

float Input::axis(const std::string& name) const {
    if (name == "Mouse X") return state_->delta.x * kAxisUnitsPerPixel;
    if (name == "Mouse Y") return state_->delta.y * kAxisUnitsPerPixel;
    if (name == "Mouse ScrollWheel") return state_->scroll;
    // Once per name: a typo in an axis name should be seen, not flood the log every frame.
    if (state_->unknownAxesReported.insert(name).second)
        logWarning("Input axis '" + name + "' is unknown; it reads 0");
    return 0;
}

void Input::queuePress(Vec2 position) {
    state_->queue.press(position);
}
void Input::queueRelease(Vec2 position) {
    state_->queue.release(position);
}
void Input::queueMove(Vec2 position) {
    state_->queue.move(position);
}
void Input::queueKeyDown(Key key) {
    state_->queue.keyDown(key);
}
void Input::queueKeyUp(Key key) {
    state_->queue.keyUp(key);
}
void Input::queueScroll(float steps) {
    state_->queue.scroll(steps);
}

void Input::queueTap(Vec2 position) {
    queuePress(position);
    queueRelease(position);
}

void Input::queueKey(Key key) {
    queueKeyDown(key);
    queueKeyUp(key);
}

std::size_t Input::pendingEvents() const {
    return state_->queue.size();
}
void Input::clearQueue() {
    state_->queue.clear();
}
InputQueue& Input::queue() {
    return state_->queue;
}

void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    state_->backend = std::move(backend);
}

InputBackend* Input::backend() const {
    return state_->backend.get();
}

}  // namespace tl
