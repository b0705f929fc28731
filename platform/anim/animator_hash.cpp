/*
 * Folds each byte of a name into a running 32-bit value, xor before multiply.
 */
#include "platform/anim/animator_hash.h"

#include <cstdint>

namespace tl {

int animatorHash(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace tl
