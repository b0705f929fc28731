#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. attach() gives a World the GL
// renderer, SDL input and the link opener; the window must outlive the World's renderer,
// so make the window first and destroy the World before it. SDL and GL stay in the .cpp.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/picture.h"

namespace tl {

class World;

struct WindowSettings {
    std::string title = "Trunk Line";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks draw without showing anything
    bool vsync = true;
    std::string fontPath;  // UI text; empty: the painter's own default
};

class SdlWindow {
  public:
    // nullptr when no window or GL 3.3 context can be made (no display, old driver); the
    // reason goes to `error`.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Installs the GL renderer (with the UI painter), SDL input and SDL_OpenURL as the link
    // opener, and sizes the screen to the drawable area.
    void attach(World& world);
    // The screen follows the drawable size (window resizes, high-DPI).
    void updateScreenSize(World& world) const;
    int drawableWidth() const;
    int drawableHeight() const;

    // The frame drawn so far, read back from the back buffer (call before present()).
    std::optional<Picture> readFrame() const;
    void present();

    // The user closed the window (or the system asked the app to end).
    bool closeRequested() const { return closeRequested_; }

  private:
    struct Native;
    SdlWindow(std::unique_ptr<Native> native, std::string fontPath);
    std::unique_ptr<Native> native_;
    std::string fontPath_;
    bool closeRequested_ = false;
};

}  // namespace tl
