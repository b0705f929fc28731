#pragma once
// Approximate equality of vectors for test assertions, with a readable failure message.
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace tl::test {

inline ::testing::AssertionResult near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs ("
                                         << b.x << "," << b.y << "," << b.z << ")";
}

}  // namespace tl::test
