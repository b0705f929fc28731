#pragma once
// A hidden GL 3.3 window with an off-screen colour target of a fixed size, for tests that
// paint UI and read the pixels back. CI runs these under a virtual display (xvfb-run -a):
// no GL there is a broken setup, so open() says why rather than skipping.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/render/picture.h"

namespace testsupport {

class GlPaintTarget {
  public:
    GlPaintTarget() = default;
    GlPaintTarget(const GlPaintTarget&) = delete;
    GlPaintTarget& operator=(const GlPaintTarget&) = delete;
    // SDL video stays up: quitting it unloads libGL, and the leak checker can then no longer
    // tell Mesa's own leaks (suppressed by library name) from ours.
    ~GlPaintTarget() {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Empty when the target is ready, else what went wrong.
    std::string open(const char* title, int width, int height) {
        width_ = width;
        height_ = height;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("no video (") + SDL_GetError() + "); run under xvfb-run -a";
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return std::string("no GL window (") + SDL_GetError() + ")";
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return std::string("no GL 3.3 core context (") + SDL_GetError() +
                   "); run under xvfb-run -a";
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return SDL_GetError();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return "the off-screen target is incomplete";
        return {};
    }

    // Clears to the background, runs `paint` and reads the frame back (rows from the bottom).
    tl::Picture paint(const tl::Color& background, const std::function<void()>& paint) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        paint();
        tl::Picture pic(width_, height_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pic.pixels().data());
        return pic;
    }

  private:
    int width_ = 0, height_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, color_ = 0;
};

}  // namespace testsupport
