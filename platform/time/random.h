#pragma once
// The World's one random generator. range(int a, int b) is in [a, b) and never yields b;
// range(float a, float b) is in [a, b] and may yield either end.
#include <cstdint>
#include <random>

namespace tl {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    std::uint64_t seed() const { return seed_; }

    int range(int a, int b);
    float range(float a, float b);
    float value() { return range(0.0f, 1.0f); }  // [0, 1]

  private:
    std::mt19937_64 engine_;
    std::uint64_t seed_ = 1;
};

}  // namespace tl
