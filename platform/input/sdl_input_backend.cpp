/*
 * Turns SDL's events into InputQueue events. poll drains SDL's own queue in order and translates
 * each event through the static mapping functions, which give an empty result or Key::None for
 * what has no counterpart. Mouse and finger positions both end in toPixels, which scales window
 * units to drawable pixels and moves the origin to the bottom-left. Pads need state: openPad and
 * closePad keep pads_ as the list of open handles, which the destructor closes. A request to close
 * the program goes to the callback instead of the queue.
 */
#include "platform/input/sdl_input_backend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input_queue.h"

namespace tl {

namespace {

// With no current GL window the ones remain, so both scales in toPixels come out as 1.
struct Sizes {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 1, drawableHeight = 1;
};

// Read anew for every position, so a resized window, or one moved to a display with another pixel
// density, is right from the next event on.
Sizes currentSizes() {
    Sizes s;
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        SDL_GetWindowSize(w, &s.windowWidth, &s.windowHeight);
        SDL_GL_GetDrawableSize(w, &s.drawableWidth, &s.drawableHeight);
    }
    return s;
}

Vec2 mousePixels(int x, int y) {
    const Sizes s = currentSizes();
    return SdlInputBackend::toPixels(float(x), float(y), s.windowWidth, s.windowHeight,
                                     s.drawableWidth, s.drawableHeight);
}

// Fingers come normalised to the window (0..1, top-left origin).
Vec2 fingerPixels(float nx, float ny) {
    // Brought to window units first, so that toPixels can treat fingers like the mouse: 0.5 across
    // a window 400 wide with a drawable of 800 is 200, then pixel 400.
    const Sizes s = currentSizes();
    return SdlInputBackend::toPixels(nx * float(s.windowWidth), ny * float(s.windowHeight),
                                     s.windowWidth, s.windowHeight, s.drawableWidth,
                                     s.drawableHeight);
}

}  // namespace

SdlInputBackend::SdlInputBackend(std::function<void()> onCloseRequested)
    : onCloseRequested_(std::move(onCloseRequested)) {
    // Pads already plugged in arrive as "added" events on the first poll.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Without the subsystem only pads are lost; mouse, touch and keys go on working.
    if (!padsStarted_) logWarning(std::string("Gamepads are not available: ") + SDL_GetError());
}

// Pads are closed while their subsystem is still up. SDL counts starts and quits, so the quit runs
// only if the start in the constructor succeeded.
SdlInputBackend::~SdlInputBackend() {
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Buttons with no PadButton, such as the guide button, give nullopt, and poll skips them.
std::optional<PadButton> SdlInputBackend::padButtonFromSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// Only picks the axis; sign and range are settled in padAxisValue.
std::optional<PadAxis> SdlInputBackend::padAxisFromSdl(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

float SdlInputBackend::padAxisValue(PadAxis axis, int raw) {
    // SDL's raw values run from -32768 to 32767, so the lowest one divides to slightly under -1
    // and needs the clamp. For LeftY, raw 32767 gives 1 here and -1 after the flip below.
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    if (isTrigger(axis)) return std::max(v, 0.0f);
    // SDL's y grows downwards; ours, like the screen's, upwards.
    return axis == PadAxis::LeftY || axis == PadAxis::RightY ? -v : v;
}

// SDL announces a new pad by device index, which can shift as devices come and go, but a removal
// by instance id. The open pads are therefore compared by instance id.
void SdlInputBackend::openPad(int deviceIndex, InputQueue& queue) {
    // Joysticks for which SDL has no controller mapping are left alone.
    if (!SDL_IsGameController(deviceIndex)) return;
    // A pad opened at start-up is announced again by its "added" event: open it once.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (void* pad : pads_)
        if (SDL_JoystickInstanceID(
                SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad))) == id)
            return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    // A pad that fails to open is neither stored nor reported as connected.
    if (!pad) {
        logWarning(std::string("A gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    pads_.push_back(pad);
    // SDL may have no name for the pad, and a null pointer must not be added to a std::string.
    const char* name = SDL_GameControllerName(pad);
    logDebug(std::string("Gamepad connected: ") + (name ? name : "(unnamed)"));
    queue.padConnected();
}

// An id that matches no open pad, such as one that failed to open, changes nothing and queues
// nothing.
void SdlInputBackend::closePad(int instanceId, InputQueue& queue) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        auto* pad = static_cast<SDL_GameController*>(*it);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != instanceId) continue;
        SDL_GameControllerClose(pad);
        // The erase makes the iterator invalid, so the loop must be left without another step.
        pads_.erase(it);
        logDebug("Gamepad disconnected");
        queue.padDisconnected();
        return;
    }
}

// The y flip is done in window units, before scaling. In a 400x300 window with an 800x600
// drawable, (100, 50) becomes (200, 500): 100 * 2, and (300 - 50) * 2.
Vec2 SdlInputBackend::toPixels(float x, float y, int windowWidth, int windowHeight,
                               int drawableWidth, int drawableHeight) {
    // A window size of zero gives a scale of 1 instead of a division by zero.
    const float sx = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? float(drawableHeight) / float(windowHeight) : 1.0f;
    return {x * sx, (float(windowHeight) - y) * sy};
}

// Works on key codes, which follow the keyboard layout, not on physical key places. The three
// ranges rely on SDL and Key listing letters, digits and F1 to F12 in the same unbroken order:
// SDLK_c is 2 after SDLK_a, and Key::C is 2 after Key::A. Reordering those parts of Key would
// break this.
Key SdlInputBackend::keyFromSdl(int code) {
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        // The keypad's Enter and the main one become the same key, so game code cannot tell them
        // apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            return Key::None;
    }
}

void SdlInputBackend::poll(InputQueue& queue) {
    SDL_Event e;
    // Runs until SDL has nothing left, so events that came since the last poll reach the queue
    // together and in SDL's order.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Called in the middle of the loop, which carries on afterwards, so the callback
                // must not destroy this backend.
                if (onCloseRequested_) onCloseRequested_();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as fingers too; their mouse copies would double them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    queue.press(mousePixels(e.button.x, e.button.y));
                else
                    queue.release(mousePixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // SDL also reports a finger's drag as mouse motion under this id; it is already
                // queued by the finger cases below.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                queue.move(mousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                float steps = float(e.wheel.y);
                // With flipped ("natural") scrolling SDL reverses the sign; undoing it keeps
                // positive as away from the user, so a flipped -1 becomes 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                // A purely sideways scroll has y = 0 and queues nothing.
                if (steps != 0) queue.scroll(steps);
                break;
            }
            case SDL_FINGERDOWN:
                queue.fingerDown((long long)e.tfinger.fingerId,
                                 fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                queue.fingerMove((long long)e.tfinger.fingerId,
                                 fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                queue.fingerUp((long long)e.tfinger.fingerId,
                               fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here "which" is a device index; in the removal event below it is an instance id.
                openPad(e.cdevice.which, queue);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                closePad(e.cdevice.which, queue);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // The id of the sending pad is not passed on, so all pads drive one shared set of
                // buttons and axes.
                if (const auto button = padButtonFromSdl(e.cbutton.button)) {
                    if (e.type == SDL_CONTROLLERBUTTONDOWN)
                        queue.padButtonDown(*button);
                    else
                        queue.padButtonUp(*button);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const auto axis = padAxisFromSdl(e.caxis.axis))
                    queue.padAxis(*axis, padAxisValue(*axis, e.caxis.value));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key keeps sending down events marked as repeats; only the first is a real
                // change of state.
                if (e.key.repeat) break;
                const Key key = keyFromSdl(int(e.key.keysym.sym));
                // Filtered here because push would log a warning for every press of an unmapped
                // key.
                if (key == Key::None) break;
                if (e.type == SDL_KEYDOWN)
                    queue.keyDown(key);
                else
                    queue.keyUp(key);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace tl
