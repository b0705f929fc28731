#include "platform/time/random.h"

namespace tl {

int Random::range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return int(std::int64_t(a) + std::int64_t(r % span));
}

float Random::range(float a, float b) {
    // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
    const std::uint64_t r = engine_() % ((1u << 24) + 1);
    const float t = float(r) / float(1u << 24);
    return a + (b - a) * t;
}

}  // namespace tl
