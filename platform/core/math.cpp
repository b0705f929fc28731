/*
 * Does the arithmetic for colour blends, rotations and integer counters that stop at their limits.
 * Euler angles become quaternions as y * x * z, and the way back reads that same product out of a
 * matrix, so the two conversions must change together. Nothing here keeps state between calls.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tl {

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    // Adding 360 to a tiny negative such as -0.00001 rounds to 360 itself, so values this close to
    // the top become 0.
    if (w >= 360.0f - 1e-4f) w = 0;
    return w;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const Mat4 m = glm::mat4_cast(q);
    // m = Ry * Rx * Rz; column-major: m[col][row].
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With x at 90 degrees and z taken as 0, column 0 is (cos y, 0, -sin y), which gives y
        // back.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)),
            wrapDegrees(glm::degrees(z))};
}

Quat quatAngleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatLookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 u = up;
    // A zero up, or one parallel to forward, yields no right axis; forward (0, 1, 0) then takes x
    // as its up.
    if (glm::length(glm::cross(u, f)) < 1e-6f)
        u = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 r = glm::normalize(glm::cross(u, f));
    const Vec3 trueUp = glm::cross(f, r);
    // Columns: right, up, forward.
    glm::mat3 m(r, trueUp, f);
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Addition overflows only when both signs agree, so the sign of b tells which limit was
    // passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int saturatingSub(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace tl
