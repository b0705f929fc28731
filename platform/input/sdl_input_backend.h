#pragma once
// Input from SDL's event queue: mouse button 0 and every touch finger (in drawable pixels
// from the bottom-left corner; Input makes the first finger the primary pointer), keys, the
// wheel, and gamepads through SDL's game controller API, plugged in or out at any time.
// Closing the window is reported through the callback. SDL types stay in the .cpp.
#include <functional>
#include <optional>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_backend.h"

namespace tl {

class SdlInputBackend : public InputBackend {
  public:
    explicit SdlInputBackend(std::function<void()> onCloseRequested = {});
    ~SdlInputBackend() override;
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    void poll(InputQueue& queue) override;

    // SDL's controller button and axis to ours; nothing for ones the game does not use.
    static std::optional<PadButton> padButtonFromSdl(int sdlButton);
    static std::optional<PadAxis> padAxisFromSdl(int sdlAxis);
    // A raw axis reading (-32768..32767) to ours: sticks -1..1 with y upwards, triggers 0..1.
    static float padAxisValue(PadAxis axis, int raw);

    // SDL key code to ours; Key::None for keys the game does not know.
    static Key keyFromSdl(int sdlKeycode);
    // A window point (top-left origin, window units) to drawable pixels from the bottom-left.
    static Vec2 toPixels(float x, float y, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight);

  private:
    void openPad(int deviceIndex, InputQueue& queue);
    void closePad(int instanceId, InputQueue& queue);

    std::function<void()> onCloseRequested_;
    bool padsStarted_ = false;
    std::vector<void*> pads_;  // the open SDL_GameControllers
};

}  // namespace tl
