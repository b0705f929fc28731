#include "platform/input/sdl_input_backend.h"

#include <SDL.h>

#include "platform/input/input_queue.h"

namespace tl {

namespace {

struct Sizes {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 1, drawableHeight = 1;
};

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
    const Sizes s = currentSizes();
    return SdlInputBackend::toPixels(nx * float(s.windowWidth), ny * float(s.windowHeight),
                                     s.windowWidth, s.windowHeight, s.drawableWidth,
                                     s.drawableHeight);
}

}  // namespace

SdlInputBackend::SdlInputBackend(std::function<void()> onCloseRequested)
    : onCloseRequested_(std::move(onCloseRequested)) {}

Vec2 SdlInputBackend::toPixels(float x, float y, int windowWidth, int windowHeight,
                               int drawableWidth, int drawableHeight) {
    const float sx = windowWidth > 0 ? float(drawableWidth) / float(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? float(drawableHeight) / float(windowHeight) : 1.0f;
    return {x * sx, (float(windowHeight) - y) * sy};
}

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
        default:
            return Key::None;
    }
}

void SdlInputBackend::poll(InputQueue& queue) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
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
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                queue.move(mousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                float steps = float(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                if (steps != 0) queue.scroll(steps);
                break;
            }
            case SDL_FINGERDOWN:
                if (finger_ >= 0) break;
                finger_ = (long long)e.tfinger.fingerId;
                queue.press(fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if ((long long)e.tfinger.fingerId == finger_)
                    queue.move(fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if ((long long)e.tfinger.fingerId != finger_) break;
                finger_ = -1;
                queue.release(fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const Key key = keyFromSdl(int(e.key.keysym.sym));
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
