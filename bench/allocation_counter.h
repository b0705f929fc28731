#pragma once
// Heap allocations made by this process so far (the benchmark binary counts them all).
#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
}
