#include "platform/time/routine_frames.h"

#include <algorithm>
#include <array>
#include <new>

namespace tl {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept
constexpr std::size_t kMinBatch = 8;
constexpr std::size_t kMaxBatch = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Set once this thread's lists are gone (at its exit): a routine ended later by a static
// object's destructor goes straight back to the heap.
thread_local bool t_listsGone = false;

// Per thread, so that no lock is needed; a frame freed on another thread joins that
// thread's list, which is just as good.
struct FreeLists {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> made{};  // blocks of each class ever made
    ~FreeLists() {
        for (FreeBlock* head : heads) {
            while (head) {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
        t_listsGone = true;
    }
};

FreeLists& lists() {
    thread_local FreeLists freeLists;
    return freeLists;
}

std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* RoutineFrames::allocate(std::size_t size) {
    if (!kPooled || t_listsGone || size == 0 || classOf(size) >= kClasses)
        return ::operator new(size);
    const std::size_t k = classOf(size);
    FreeBlock*& head = lists().heads[k];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    // More routines of this size at once than ever before: make as many again as there are
    // (at least kMinBatch), so that the count settles after a few such frames rather than
    // one block at a time.
    std::size_t& made = lists().made[k];
    const std::size_t batch = std::clamp<std::size_t>(made, kMinBatch, kMaxBatch);
    made += batch;
    for (std::size_t i = 1; i < batch; ++i)
        head = new (::operator new((k + 1) * kGrain)) FreeBlock{head};
    return ::operator new((k + 1) * kGrain);
}

void RoutineFrames::release(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!kPooled || t_listsGone || size == 0 || classOf(size) >= kClasses) {
        ::operator delete(frame);
        return;
    }
    FreeBlock*& head = lists().heads[classOf(size)];
    head = new (frame) FreeBlock{head};
}

}  // namespace tl
