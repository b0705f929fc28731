/*
 * Limits how often the heap is trimmed, going by the clock value passed in after each frame; an
 * unusable interval is replaced by the default.
 */
#include "platform/core/heap_trimmer.h"

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"

namespace tl {

HeapTrimmer::HeapTrimmer(double intervalSeconds) : interval_(intervalSeconds) {
    if (!(std::isfinite(interval_) && interval_ > 0)) {
        logWarning("Heap trimmer: interval " + std::to_string(intervalSeconds) +
                   " s is not a positive time; using " + std::to_string(kDefaultIntervalSeconds));
        interval_ = kDefaultIntervalSeconds;
    }
}

bool HeapTrimmer::afterFrame(double nowSeconds) {
    if (!started_ || nowSeconds < last_) {  // a clock that went back starts the count again
        started_ = true;
        last_ = nowSeconds;
        return false;
    }
    if (nowSeconds - last_ < interval_) return false;
    // Counts from now rather than from last_ + interval_, so a long gap gives one trim, not a
    // burst: with 5 s, calls at 0, 12 and 13 trim only at 12.
    last_ = nowSeconds;
    trimNow();
    ++trims_;
    return true;
}

bool HeapTrimmer::supported() {
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

void HeapTrimmer::trimNow() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace tl
