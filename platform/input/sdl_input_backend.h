#pragma once
// Input from SDL's event queue: mouse button 0 and the first touch finger as the primary
// pointer (in drawable pixels from the bottom-left corner), keys, the wheel. Closing the
// window is reported through the callback. SDL types stay in the .cpp.
#include <functional>

#include "platform/input/input.h"
#include "platform/input/input_backend.h"

namespace tl {

class SdlInputBackend : public InputBackend {
  public:
    explicit SdlInputBackend(std::function<void()> onCloseRequested = {});

    void poll(InputQueue& queue) override;

    // SDL key code to ours; Key::None for keys the game does not know.
    static Key keyFromSdl(int sdlKeycode);
    // A window point (top-left origin, window units) to drawable pixels from the bottom-left.
    static Vec2 toPixels(float x, float y, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight);

  private:
    std::function<void()> onCloseRequested_;
    long long finger_ = -1;  // the touch that is the pointer, -1 for none
};

}  // namespace tl
