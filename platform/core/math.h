#pragma once
// Vector, rotation and colour types shared by the engine and the game.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color lerp(const Color& a, const Color& b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Rotations from Euler angles in degrees, applied z first, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quat quatAngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward (+z) points along `forward` and whose up is as near `up` as it
// can be. A zero forward gives the identity.
Quat quatLookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

float clamp01(float v);
float lerp(float a, float b, float t);

// a + b, held at the int limits instead of wrapping: balances and counters that reach the
// edge stay there rather than turning negative.
int saturatingAdd(int a, int b);
// a - b, held at the int limits the same way.
int saturatingSub(int a, int b);

}  // namespace tl
