// Saturating arithmetic for balances.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/math.h"

namespace {
// Each table row holds two operands and the wanted result, and the loops feed the rows to the
// saturating functions, covering sums in range, exactly on a limit and beyond it.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct AddCase {
    int a, b, want;
};
}  // namespace

TEST(SaturatingAdd, AddsInRangeAndHoldsAtEitherLimit) {
    const AddCase cases[] = {
        {2, 3, 5},
        {-7, 4, -3},
        {kMax - 5, 5, kMax},
        {kMax - 5, 6, kMax},
        {kMax - 4, 10, kMax},
        {kMax, kMax, kMax},
        {kMax, -1, kMax - 1},
        {kMin + 3, -3, kMin},
        {kMin + 3, -4, kMin},
        {kMin, kMin, kMin},
        {kMin, kMax, -1},
        {kMin, 1, kMin + 1},
    };
    for (const AddCase& c : cases) {
        EXPECT_EQ(tl::saturatingAdd(c.a, c.b), c.want) << c.a << " + " << c.b;
    }
}

TEST(SaturatingSub, SubtractsInRangeAndHoldsAtEitherLimit) {
    // Subtracting kMin cannot be done by negating it, as -kMin does not fit an int: -1 - kMin is
    // exactly kMax, while 0 - kMin is one more and is held.
    const AddCase cases[] = {
        {5, 3, 2},        {kMin + 1, 1, kMin}, {kMin + 1, 2, kMin},  {0, kMin, kMax},
        {-1, kMin, kMax}, {kMax, -1, kMax},    {kMax - 1, -1, kMax}, {kMin, kMax, kMin},
    };
    for (const AddCase& c : cases) {
        EXPECT_EQ(tl::saturatingSub(c.a, c.b), c.want) << c.a << " - " << c.b;
    }
}
