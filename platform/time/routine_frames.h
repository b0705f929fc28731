#pragma once
// Memory for the coroutine frames of timed routines. A routine started every frame (a slide,
// a blink) would otherwise cost an allocation each time: frames of the same size class are
// kept on a free list and handed out again. Sanitizer builds go straight to the heap, so
// that a frame used after its routine ended is still caught.
#include <cstddef>

namespace tl {

class RoutineFrames {
  public:
    static void* allocate(std::size_t size);
    static void release(void* frame, std::size_t size) noexcept;
};

}  // namespace tl
