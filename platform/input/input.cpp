/*
 * Turns a queue of pointer, finger, key and pad events into state that holds still for a frame.
 * The queue methods and the backend feed one InputQueue; beginFrame clears last frame's edges,
 * then applies events from the front until one would change the same control a second time. That
 * event and those behind it wait for the next beginFrame, so a quick tap is still seen as pressed
 * in one frame and released in a later one. The queries read the shared State and consume nothing,
 * so callers within a frame get the same answers.
 */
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
    "F5",   "F6",     "F7",    "F8",     "F9",        "F10", "F11",  "F12",   "Backquote", "Shift",
};
// Checks the count only: swapping two names, or reordering the enum, still compiles and gives keys
// the wrong names.
static_assert(std::size(kKeyNames) == kKeyCount, "one name per key");

// Extra spellings, tried by keyFromName after the canonical names. They are compared with lowered
// text, so an entry containing a capital would never match.
struct KeyAlias {
    const char* name;  // lower case
    Key key;
};
constexpr KeyAlias kAliases[] = {
    {"esc", Key::Escape},     {"back", Key::Escape},      {"enter", Key::Return},
    {"leftarrow", Key::Left}, {"rightarrow", Key::Right}, {"uparrow", Key::Up},
    {"downarrow", Key::Down}, {"`", Key::Backquote},      {"grave", Key::Backquote},
};

// Strips white space at both ends and lowers the rest; spaces inside stay, so " Left Arrow "
// becomes "left arrow" and does not match the alias "leftarrow". Blank text gives an empty string.
// The casts to unsigned char matter because the cctype functions are undefined for negative char
// values.
std::string lowerTrimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Array index of a key, or -1 for None and for values outside the enum. Callers test for -1 before
// indexing, which is why asking about Key::None reads as not pressed.
int keyIndex(Key key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount ? i : -1;
}

// In enum order; the names SDL's game controller database uses.
constexpr const char* kPadButtonNames[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "start",
    "leftshoulder",
    "rightshoulder",
    "leftstick",
    "rightstick",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
static_assert(std::size(kPadButtonNames) == kPadButtonCount, "one name per pad button");

constexpr const char* kPadAxisNames[] = {"leftx",  "lefty",       "rightx",
                                         "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kPadAxisNames) == kPadAxisCount, "one name per pad axis");

// Unlike keyIndex, 0 is valid here: the first enumerator is a real button, not a "none" entry.
int padButtonIndex(PadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kPadButtonCount ? i : -1;
}

int padAxisIndex(PadAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i < kPadAxisCount ? i : -1;
}

}  // namespace

// Ignores case and outer spaces; an unknown name gives nullopt. The position in the table is cast
// straight to the enum, so the table must keep the enum's order.
std::optional<PadButton> padButtonFromName(const std::string& name) {
    const std::string lower = lowerTrimmed(name);
    for (int i = 0; i < kPadButtonCount; ++i)
        if (lower == kPadButtonNames[i]) return static_cast<PadButton>(i);
    return std::nullopt;
}

const char* padButtonName(PadButton button) {
    const int i = padButtonIndex(button);
    return i >= 0 ? kPadButtonNames[i] : "";
}

std::optional<PadAxis> padAxisFromName(const std::string& name) {
    const std::string lower = lowerTrimmed(name);
    for (int i = 0; i < kPadAxisCount; ++i)
        if (lower == kPadAxisNames[i]) return static_cast<PadAxis>(i);
    return std::nullopt;
}

const char* padAxisName(PadAxis axis) {
    const int i = padAxisIndex(axis);
    return i >= 0 ? kPadAxisNames[i] : "";
}

bool isTrigger(PadAxis axis) {
    return axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
}

// Tries canonical names, then aliases, after cutting a "digit" prefix: "Digit7" is lowered to
// "digit7", six characters ending in a digit, and becomes "7". The loop starts at 1, so "none"
// matches nothing and ends as Key::None, the same result as an unknown name.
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

// Does its own range check instead of using keyIndex, so that Key::None gives "None"; only values
// outside the enum give an empty string.
const char* keyName(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[i] : "";
}

// Held flags last across frames; pressed, released, delta and scroll describe one frame and are
// reset by beginFrame. It is defined here, so Input's constructor and destructor must be in this
// file, where the type is complete.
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

    // The finger that is the primary pointer, if a finger is.
    std::optional<long long> primaryFinger;
    // Fingers other than the primary one. An entry stays for the frame in which its finger comes
    // up, so that released can be read, and is erased by the next beginFrame.
    std::vector<Touch> touches;

    // Pads are only counted: buttons and axes of all pads share the arrays below.
    int pads = 0;  // connected
    bool padDisconnected = false;
    std::array<bool, kPadButtonCount> padHeld{};
    std::array<bool, kPadButtonCount> padPressed{};
    std::array<bool, kPadButtonCount> padReleased{};
    std::array<float, kPadAxisCount> axes{};
    std::array<float, kPadAxisCount> axesBefore{};  // at the end of the last frame

    std::set<std::string> unknownAxesReported;

    // Finds an extra finger by id, or null. The pointer goes into the vector, so it is invalid
    // once a touch is added or erased.
    Touch* touch(long long finger) {
        for (Touch& t : touches)
            if (t.finger == finger) return &t;
        return nullptr;
    }
};

Input::Input(World& world) : world_(world), state_(std::make_unique<State>()) {}
Input::~Input() = default;

// Call once per frame before reading any state. For a queued press at (10,10), move to (50,10) and
// release there, the first call reports pressed at (10,10) with no delta; the second reports
// released at (50,10) with delta (40,0).
void Input::beginFrame() {
    State& s = *state_;
    if (s.backend) s.backend->poll(s.queue);

    s.pressed = s.released = false;
    s.delta = {0, 0};
    s.scroll = 0;
    s.keyPressed.fill(false);
    s.keyReleased.fill(false);
    std::erase_if(s.touches, [](const Touch& t) { return t.released; });
    for (Touch& t : s.touches) t.pressed = false;
    s.padPressed.fill(false);
    s.padReleased.fill(false);
    s.padDisconnected = false;
    // Must run before any event is applied: padAxisPushed compares this copy with the values after
    // the events.
    s.axesBefore = s.axes;

    // These flags record what has already changed in this frame. A second change of the same
    // control stops the loop, since one pressed or released flag could not show both.
    bool pointerChanged = false;
    std::array<bool, kKeyCount> keyChanged{};
    std::array<bool, kPadButtonCount> padChanged{};
    bool anyPadChanged = false;
    std::vector<long long> fingersChanged;
    const auto fingerChanged = [&](long long finger) {
        return std::find(fingersChanged.begin(), fingersChanged.end(), finger) !=
               fingersChanged.end();
    };
    // Moves and scrolls wait here until the transition after them is known to apply.
    Vec2 pendingPosition = s.position;
    Vec2 pendingDelta{0, 0};
    float pendingScroll = 0;
    // Runs after each applied event that is not a move or scroll, and at the end of a fully read
    // queue. Clearing the pending delta and scroll keeps them from being added twice.
    auto commitPending = [&] {
        s.position = pendingPosition;
        s.delta += pendingDelta;
        s.scroll += pendingScroll;
        pendingDelta = {0, 0};
        pendingScroll = 0;
    };
    // The delta is measured from the pending position, so successive moves add up: 10 to 20 to 50
    // gives 40.
    auto moveTo = [&](Vec2 p) {
        if (s.positionKnown) pendingDelta += p - pendingPosition;
        pendingPosition = p;
        s.positionKnown = true;
    };
    // The primary pointer's own transitions; false when it already had one this frame.
    const auto pressPrimary = [&](Vec2 p) {
        if (pointerChanged) return false;
        pendingPosition = p;  // lands there; not a drag
        s.positionKnown = true;
        s.held = s.pressed = pointerChanged = true;
        return true;
    };

    const auto& events = s.queue.events();
    // Number of events to drop from the queue. It moves forward only with a commit, so moves read
    // before a stopping event are neither shown nor dropped, but replayed next frame.
    std::size_t applied = 0;
    bool stopped = false;
    // In the cases below, continue skips the commit at the bottom of the loop and break reaches
    // it. Once stopped is set the loop ends, even if later events concern other controls, which
    // keeps the order of events.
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
                } else if (!pressPrimary(e.position)) {
                    stopped = true;
                    continue;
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
                    // The pointer is shared, so a plain release also ends the primary role of a
                    // finger; later events of that finger no longer move the pointer.
                    s.primaryFinger.reset();
                }
                break;
            case InputEvent::Type::FingerDown:
            case InputEvent::Type::FingerMove:
            case InputEvent::Type::FingerUp: {
                const bool down = e.type == InputEvent::Type::FingerDown;
                const bool up = e.type == InputEvent::Type::FingerUp;
                // An empty primaryFinger equals no finger id, so this is false while no finger is
                // primary. A repeated down of the primary finger counts as a move.
                if (s.primaryFinger == e.finger) {
                    if (!up) {
                        moveTo(e.position);
                    } else if (pointerChanged) {
                        stopped = true;
                        continue;
                    } else {
                        moveTo(e.position);
                        s.held = false;
                        s.released = pointerChanged = true;
                        s.primaryFinger.reset();
                    }
                } else if (Touch* t = s.touch(e.finger)) {
                    if (t->held && !up) {
                        t->position = e.position;
                    } else if (!t->held && !down) {
                        // Already up: nothing to do.
                    } else if (fingerChanged(e.finger)) {
                        stopped = true;
                        continue;
                    } else {
                        // Up, or down again right after coming up.
                        t->position = e.position;
                        t->held = t->pressed = down;
                        t->released = up;
                        fingersChanged.push_back(e.finger);
                    }
                } else if (down) {
                    // A new finger becomes primary only when the pointer is free; otherwise it is
                    // an extra touch and stays one, even if the primary finger lifts first. Moves
                    // and ups of a finger never seen down fall through and change nothing.
                    if (!s.held && !s.primaryFinger) {
                        if (!pressPrimary(e.position)) {
                            stopped = true;
                            continue;
                        }
                        s.primaryFinger = e.finger;
                    } else {
                        s.touches.push_back({e.finger, e.position, true, true, false});
                        fingersChanged.push_back(e.finger);
                    }
                }
                break;
            }
            case InputEvent::Type::PadButtonDown:
            case InputEvent::Type::PadButtonUp: {
                const int b = padButtonIndex(e.padButton);
                const bool down = e.type == InputEvent::Type::PadButtonDown;
                if (s.pads == 0) s.pads = 1;  // a pad that was there before anyone asked
                // A repeated down or up changes nothing and must not count as a change, or it
                // would hold up the queue.
                if (b >= 0 && s.padHeld[b] != down) {
                    if (padChanged[b]) {
                        stopped = true;
                        continue;
                    }
                    padChanged[b] = anyPadChanged = true;
                    s.padHeld[b] = down;
                    (down ? s.padPressed : s.padReleased)[b] = true;
                }
                break;
            }
            case InputEvent::Type::PadAxisMotion:
                if (s.pads == 0) s.pads = 1;
                // Axis motion never stops the loop, so the last value wins: 0 to 0.9 and back to 0
                // within one frame leaves no trace.
                if (const int a = padAxisIndex(e.padAxis); a >= 0) s.axes[a] = e.value;
                break;
            case InputEvent::Type::PadConnected:
                ++s.pads;
                break;
            case InputEvent::Type::PadDisconnected:
                if (s.pads == 0) break;  // nothing there to go away
                // A button that changed this frame is seen before the pad lets go of it.
                if (anyPadChanged) {
                    stopped = true;
                    continue;
                }
                --s.pads;
                s.padDisconnected = true;
                // Nothing stays held by a pad that is gone (nor by the one left: its next
                // events say what it holds).
                for (int b = 0; b < kPadButtonCount; ++b)
                    if (s.padHeld[b]) s.padHeld[b] = false, s.padReleased[b] = true;
                // Falling to 0 never reads as a push, because 0 reaches neither a positive nor a
                // negative threshold.
                s.axes.fill(0);
                // Makes a second disconnect in the queue wait for the next frame.
                anyPadChanged = true;
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: {
                const int k = keyIndex(e.key);
                const bool down = e.type == InputEvent::Type::KeyDown;
                // Key repeats arrive as further downs of a held key and are dropped here, so
                // keyPressed is true only in the frame the key went down.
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
    // The queue was read to its end, so moves and scrolls with no transition after them apply now.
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

// The primary finger is not in this list; it shows through the pointer methods. The reference is
// to the live list, which the next beginFrame changes.
const std::vector<Touch>& Input::touches() const {
    return state_->touches;
}

// Covers the primary pointer and the extra fingers, so a second finger landing counts even while
// the first is held.
bool Input::anyPointerPressed() const {
    if (state_->pressed) return true;
    for (const Touch& t : state_->touches)
        if (t.pressed) return true;
    return false;
}

bool Input::padConnected() const {
    return state_->pads > 0;
}

bool Input::padDisconnected() const {
    return state_->padDisconnected;
}

bool Input::padButtonPressed(PadButton button) const {
    const int b = padButtonIndex(button);
    return b >= 0 && state_->padPressed[b];
}

bool Input::padButtonHeld(PadButton button) const {
    const int b = padButtonIndex(button);
    return b >= 0 && state_->padHeld[b];
}

bool Input::padButtonReleased(PadButton button) const {
    const int b = padButtonIndex(button);
    return b >= 0 && state_->padReleased[b];
}

float Input::padAxis(PadAxis axis) const {
    const int a = padAxisIndex(axis);
    return a >= 0 ? state_->axes[a] : 0;
}

// True only in the frame the axis crosses the threshold, in the direction of its sign. With 0.5,
// going from 0.3 to 0.6 is a push and 0.6 to 0.7 is not; with -0.5, going from -0.3 to -0.6 is. A
// threshold of 0 has no direction and gives false.
bool Input::padAxisPushed(PadAxis axis, float threshold) const {
    const int a = padAxisIndex(axis);
    if (a < 0 || threshold == 0) return false;
    const float before = state_->axesBefore[a], now = state_->axes[a];
    return threshold > 0 ? before < threshold && now >= threshold
                         : before > threshold && now <= threshold;
}

// Names must match exactly, case included, unlike those given to keyFromName. The mouse axes scale
// this frame's pointer delta, so a dragging primary finger moves them too.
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

// Both events enter the queue together, but beginFrame applies the release a frame after the
// press, so a tap needs at least two frames to finish.
void Input::queueTap(Vec2 position) {
    queuePress(position);
    queueRelease(position);
}

void Input::queueKey(Key key) {
    queueKeyDown(key);
    queueKeyUp(key);
}

void Input::queueFingerDown(long long finger, Vec2 position) {
    state_->queue.fingerDown(finger, position);
}
void Input::queueFingerMove(long long finger, Vec2 position) {
    state_->queue.fingerMove(finger, position);
}
void Input::queueFingerUp(long long finger, Vec2 position) {
    state_->queue.fingerUp(finger, position);
}
void Input::queuePadButtonDown(PadButton button) {
    state_->queue.padButtonDown(button);
}
void Input::queuePadButtonUp(PadButton button) {
    state_->queue.padButtonUp(button);
}
void Input::queuePadAxis(PadAxis axis, float value) {
    state_->queue.padAxis(axis, value);
}
void Input::queuePadConnected() {
    state_->queue.padConnected();
}
void Input::queuePadDisconnected() {
    state_->queue.padDisconnected();
}

// Can be above 0 right after beginFrame, when an event had to wait for the next frame.
std::size_t Input::pendingEvents() const {
    return state_->queue.size();
}
// Leaves the applied state alone: if a waiting release is discarded, the pointer or key stays held
// until another release arrives.
void Input::clearQueue() {
    state_->queue.clear();
}
InputQueue& Input::queue() {
    return state_->queue;
}

// Takes ownership and destroys the previous backend, so pointers from backend() end here. Null is
// allowed: beginFrame then runs on queued events alone.
void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    state_->backend = std::move(backend);
}

InputBackend* Input::backend() const {
    return state_->backend.get();
}

}  // namespace tl
