#include "scenes/animal_pose.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "scenes/characters.h"

namespace scenes {

namespace {

using tl::Quat;
using tl::Vec2;
using tl::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kDipDegrees = 12;
// The most a dip may shorten the front legs, as a share of their length: short-legged
// animals dip less rather than kneel.
constexpr float kDipLegShare = 0.25f;

// A value over a clip: keys of (normalised time, value), eased in and out between them.
float curve(float t, std::initializer_list<Vec2> keys) {
    const Vec2* previous = nullptr;
    for (const Vec2& key : keys) {
        if (t <= key.x) {
            if (!previous) return key.y;
            const float k = (t - previous->x) / (key.x - previous->x);
            return tl::lerp(previous->y, key.y, k * k * (3 - 2 * k));
        }
        previous = &key;
    }
    return previous ? previous->y : 0;
}

// Where the legs are, in the model's own units.
struct Stance {
    float rearZ = 0;  // the hindmost hip: a dip pivots about the feet under it
    float span = 0;   // from the hindmost hip to the foremost
    float shortestLeg = 0;
};

Stance stanceOf(const tl::Object& model) {
    Stance s;
    float frontZ = 0;
    for (std::size_t i = 0; i < model.childCount(); ++i) {
        const Vec3& hip = model.child(i)->localPosition();
        if (i == 0 || hip.z < s.rearZ) s.rearZ = hip.z;
        if (i == 0 || hip.z > frontZ) frontZ = hip.z;
        if (i == 0 || hip.y < s.shortestLeg) s.shortestLeg = hip.y;
    }
    s.span = frontZ - s.rearZ;
    return s;
}

// How the body stands: a shift in the model's units, turns in degrees. Yaw turns the nose
// towards +x, the side the game camera sees; pitch lowers the nose about the hind feet; roll
// leans the body sideways.
struct Body {
    Vec3 shift{0, 0, 0};
    float yaw = 0;
    float pitch = 0;
    float roll = 0;
};

// Pivoting about the hind feet lowers the fore hips by span x sin(angle).
float deepestDip(const Stance& stance) {
    if (stance.span <= 0) return kDipDegrees;
    const float drop = std::min(1.0f, kDipLegShare * stance.shortestLeg / stance.span);
    return std::min(kDipDegrees, std::asin(drop) * 180 / kPi);
}

Body standingBody(const std::string& state, float t, const Stance& stance) {
    Body b;
    if (state == kIdleVariationStates[0]) {
        // A look at the camera, one the other way, and back.
        b.yaw = curve(t, {{0, 0}, {0.2f, 28}, {0.45f, 28}, {0.65f, -18}, {0.85f, -18}, {1, 0}});
    } else if (state == kIdleVariationStates[1]) {
        // Down to sniff, a little nod, and up again.
        b.pitch = deepestDip(stance) *
                  curve(t, {{0, 0}, {0.25f, 1}, {0.4f, 0.7f}, {0.55f, 1}, {0.75f, 1}, {1, 0}});
    } else if (state == kIdleVariationStates[2]) {
        // Weight forward onto the fore legs, back onto the hind legs, settle.
        b.shift.z = curve(t, {{0, 0}, {0.3f, 0.04f}, {0.5f, 0.04f}, {0.75f, -0.03f}, {1, 0}});
        b.shift.y = -std::abs(b.shift.z) * 0.3f;
        b.roll = curve(t, {{0, 0}, {0.3f, 3}, {0.5f, 3}, {0.75f, -2}, {1, 0}});
    } else {
        // Breathing.
        b.shift.y = 0.006f * std::sin(t * 2 * kPi);
    }
    return b;
}

// The turn that takes the leg's rest direction (straight down) onto `to`.
Quat downTo(const Vec3& to) {
    const Vec3 down{0, -1, 0};
    const Vec3 axis = glm::cross(down, to);
    if (glm::length(axis) < 1e-6f) return Quat(1, 0, 0, 0);
    const float cosine = std::clamp(glm::dot(down, to), -1.0f, 1.0f);
    return tl::quatAngleAxis(std::acos(cosine) * 180 / kPi, axis);
}

// The model stands as `body` says, its feet where they stood (turned with the yaw): each
// leg turns and stretches from its hip to its foot.
void stand(tl::Object& model, const Body& body, const Stance& stance) {
    const float scale = model.localScale().x;
    const Quat yaw = tl::quatAngleAxis(body.yaw, {0, 1, 0});
    const Quat tilt =
        tl::quatAngleAxis(body.pitch, {1, 0, 0}) * tl::quatAngleAxis(body.roll, {0, 0, 1});
    const Quat turn = yaw * tilt;
    const Vec3 pivot = scale * Vec3(0, 0, stance.rearZ);
    const Vec3 position = yaw * (pivot - tilt * pivot) + scale * body.shift;
    model.setLocalPosition(position);
    model.setLocalRotation(turn);
    for (std::size_t i = 0; i < model.childCount(); ++i) {
        tl::Object& leg = *model.child(i);
        const Vec3 hip = leg.localPosition();
        if (hip.y <= 0) continue;
        const Vec3 foot = yaw * (scale * Vec3(hip.x, 0, hip.z));
        const Vec3 reach = glm::inverse(turn) * (foot - (position + turn * (scale * hip))) / scale;
        const float length = glm::length(reach);
        if (length < 1e-6f) continue;
        leg.setLocalRotation(downTo(reach / length));
        leg.setLocalScale({1, length / hip.y, 1});
    }
}

void straightenLegs(tl::Object& model, float swing) {
    for (std::size_t i = 0; i < model.childCount(); ++i) {
        tl::Object& leg = *model.child(i);
        // Diagonal legs move together: a trot.
        const float side = (i % 2 == (i / 2) % 2) ? 1.0f : -1.0f;
        leg.setLocalEulerAngles({side * swing, 0, 0});
        leg.setLocalScale({1, 1, 1});
    }
}

}  // namespace

void poseAnimal(tl::Animator& animator, tl::Object& root) {
    tl::Object* model = root.child(0);
    if (!model) return;
    const std::string& state = animator.currentStateName();
    const float t = animator.normalizedTime();
    if (state == "Run") {
        // A bob of the whole body, the legs swinging.
        const float wave = std::sin(t * 4 * kPi);
        straightenLegs(*model, 35 * wave);
        model->setLocalPosition({0, std::abs(wave) * 0.06f, 0});
        model->setLocalEulerAngles({wave * 4, 0, 0});
    } else if (state == "Die") {
        // Keels over onto its side.
        straightenLegs(*model, 0);
        model->setLocalPosition({0, 0, 0});
        model->setLocalEulerAngles({0, 0, 90 * std::min(1.0f, t)});
    } else {
        const Stance stance = stanceOf(*model);
        stand(*model, standingBody(state, t, stance), stance);
    }
}

}  // namespace scenes
