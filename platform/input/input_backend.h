#pragma once
// A source of input events from a window system. Input polls it at the start of every
// frame; the backend appends what happened since the last poll.

namespace tl {

class InputQueue;

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void poll(InputQueue& queue) = 0;
};

}  // namespace tl
