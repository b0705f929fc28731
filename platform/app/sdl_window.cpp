#include "platform/app/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/graphics.h"
#include "platform/ui/imgui_ui_painter.h"

namespace tl {

namespace {

// SDL video stays up once started, until the process ends: shutting it down unloads the GL
// driver, and the leak checker can then no longer tell the driver's leftovers from ours.
bool startVideo(std::string& error) {
    static bool started = false;
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL may fall back to drawing nowhere; a window nobody sees is no
    // window, unless that was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display (SDL would draw off screen; set SDL_VIDEODRIVER=" + driver +
                " to do that on purpose)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    started = true;
    return true;
}

}  // namespace

struct SdlWindow::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& settings, std::string& error) {
    if (!startVideo(error)) return nullptr;
#ifdef __EMSCRIPTEN__
    // WebGL 2, which SDL asks the browser for as OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    auto native = std::make_unique<Native>();
    native->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!native->window) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    native->context = SDL_GL_CreateContext(native->window);
    if (!native->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(native->window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(native->window, native->context);
    // Without vsync (some virtual displays) the loop's own pacing still holds the rate.
    if (settings.vsync && SDL_GL_SetSwapInterval(1) != 0)
        logDebug(std::string("Window: no vsync: ") + SDL_GetError());
    else if (!settings.vsync)
        SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(native), settings.fontPath));
}

SdlWindow::SdlWindow(std::unique_ptr<Native> native, std::string fontPath)
    : native_(std::move(native)), fontPath_(std::move(fontPath)) {}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(native_->context);
    SDL_DestroyWindow(native_->window);
}

void SdlWindow::attach(World& world) {
    SDL_GL_MakeCurrent(native_->window, native_->context);
    auto renderer = std::make_unique<GlRenderBackend>();
    auto painter = std::make_unique<ImGuiUiPainter>();
    if (!fontPath_.empty()) painter->setFontPath(fontPath_);
    renderer->setUiPainter(std::move(painter));
    world.graphics().setBackend(std::move(renderer));
    world.input().setBackend(std::make_unique<SdlInputBackend>([this] { closeRequested_ = true; }));
    // Real sound when there is a device; otherwise one log line and silence. The device opens
    // while the first frames are drawn; last here, so no other SDL start overlaps it.
    SdlAudioBackend::installInBackground(world.audio());
    world.app().setLinkOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        logWarning("Window: could not open '" + url + "': " + SDL_GetError());
        return false;
    });
    updateScreenSize(world);
}

int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    return h;
}

void SdlWindow::updateScreenSize(World& world) const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    // A minimised window reports zero: keep the last size.
    if (w < 1 || h < 1) return;
    Graphics& g = world.graphics();
    if (g.screenWidth() != w || g.screenHeight() != h) g.setScreenSize(w, h);
}

std::optional<Picture> SdlWindow::readFrame() const {
    const int w = drawableWidth(), h = drawableHeight();
    if (w < 1 || h < 1) {
        logError("Window: nothing to read back (the window has no area)");
        return std::nullopt;
    }
    Picture picture(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels().data());
    // The frame's own alpha is not meant to be seen through.
    for (Picture::Rgba& p : picture.pixels()) p.a = 255;
    return picture;
}

void SdlWindow::present() {
    SDL_GL_SwapWindow(native_->window);
}

}  // namespace tl
