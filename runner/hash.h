#pragma once
// Animator parameter ids of the animal, computed once from their names.
#include <cstdint>

class Hash {
  public:
    static const std::int32_t Run;  // bool "Run": the run animation
    static const std::int32_t Die;  // trigger "Die": the death animation
};
