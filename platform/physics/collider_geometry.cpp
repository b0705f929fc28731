/*
 * Turns a collider's shape and its object's placement and scale into final sizes, then answers
 * containment and ray queries on that exact shape. solve replaces bad sizes first, so the queries
 * work with finite extents. intersectRay is the way in for rays: it refuses starts inside the
 * shape, picks the solver for the kind and checks the distance it returns. The solvers need a unit
 * direction in the same space as the geometry.
 */
#include "platform/physics/collider_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace tl {

namespace {

// Shapes never shrink to nothing: the simulation needs some volume to work with.
constexpr float kMinSize = 1e-4f;
// Slack for rounding, so a point computed to lie on the surface still counts as contained.
constexpr float kSurfaceTolerance = 1e-5f;

// Negative and non-finite values raise the flag; 0 is lifted to kMinSize without it. The flag is
// never cleared here, so one flag can cover several calls.
float cleanSize(float v, bool* bad) {
    if (!std::isfinite(v) || v < 0) {
        *bad = true;
        return kMinSize;
    }
    return std::max(v, kMinSize);
}

// Mirroring keeps the size: a scale of -2 counts as 2. A non-finite scale counts as 0, which gives
// a finite size the minimum extent.
Vec3 absScale(const Vec3& s) {
    auto fix = [](float v) { return std::isfinite(v) ? std::fabs(v) : 0.0f; };
    return {fix(s.x), fix(s.y), fix(s.z)};
}

}  // namespace

ColliderGeometry ColliderGeometry::solve(const ColliderShape& shape, const Object& object,
                                         bool* badValue) {
    bool bad = false;
    ColliderGeometry g;
    g.kind_ = shape.kind;
    Vec3 center = shape.center;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        bad = true;
        center = Vec3(0);
    }
    g.position_ = object.transformPoint(center);
    g.rotation_ = object.rotation();
    const Vec3 scale = absScale(object.lossyScale());
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            // Half extents: size 2 at scale 3 gives 2 * 3 * 0.5 = 3.
            g.halfExtents_ = Vec3(cleanSize(shape.size.x * scale.x * 0.5f, &bad),
                                  cleanSize(shape.size.y * scale.y * 0.5f, &bad),
                                  cleanSize(shape.size.z * scale.z * 0.5f, &bad));
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere cannot stretch into an ellipsoid, so the largest scale wins: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            g.radius_ = cleanSize(shape.radius * std::max({scale.x, scale.y, scale.z}), &bad);
            break;
        case ColliderShape::Kind::Capsule: {
            int axis = shape.direction;
            if (axis < 0 || axis > 2) {
                bad = true;
                axis = 1;
            }
            g.axis_ = axis;
            // The larger scale of the two axes across the capsule; for axis 1 these are 2 and 0.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            g.radius_ = cleanSize(shape.radius * across, &bad);
            const float height = cleanSize(shape.height * scale[axis], &bad);
            // Radius 0.5 and height 2 leave 1 - 0.5 = 0.5. Height 0.8 would give -0.1, so it is
            // held at 0 and the capsule is a sphere.
            g.halfSegment_ = std::max(0.0f, height * 0.5f - g.radius_);
            break;
        }
    }
    if (badValue) *badValue = bad;
    return g;
}

// Takes away the frame's offset, then its turn; sizes stay, as they already include the scale.
// Rays must be brought into the same frame before they are tested against the result.
ColliderGeometry ColliderGeometry::relativeTo(const Vec3& position, const Quat& rotation) const {
    ColliderGeometry g = *this;
    const Quat back = glm::inverse(rotation);
    g.position_ = back * (position_ - position);
    g.rotation_ = glm::normalize(back * rotation_);
    return g;
}

// Compares exactly, and only the fields this kind uses. Any difference makes the physics world
// resize or rebuild the Bullet shape.
bool ColliderGeometry::sameSize(const ColliderGeometry& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case ColliderShape::Kind::Box:
            return halfExtents_ == o.halfExtents_;
        case ColliderShape::Kind::Sphere:
            return radius_ == o.radius_;
        case ColliderShape::Kind::Capsule:
            return radius_ == o.radius_ && halfSegment_ == o.halfSegment_ && axis_ == o.axis_;
    }
    return false;
}

Vec3 ColliderGeometry::axisDirection() const {
    Vec3 local(0);
    local[axis_] = 1;
    return rotation_ * local;
}

bool ColliderGeometry::contains(const Vec3& p) const {
    switch (kind_) {
        case ColliderShape::Kind::Box: {
            const Vec3 local = glm::inverse(rotation_) * (p - position_);
            for (int i = 0; i < 3; ++i)
                if (std::fabs(local[i]) > halfExtents_[i] + kSurfaceTolerance) return false;
            return true;
        }
        case ColliderShape::Kind::Sphere:
            return glm::length(p - position_) <= radius_ + kSurfaceTolerance;
        case ColliderShape::Kind::Capsule: {
            const Vec3 axis = axisDirection();
            // The nearest point of the segment between the cap centres; the clamp is what makes
            // the ends round.
            const float along =
                std::clamp(glm::dot(p - position_, axis), -halfSegment_, halfSegment_);
            return glm::length(p - (position_ + axis * along)) <= radius_ + kSurfaceTolerance;
        }
    }
    return false;
}

std::optional<float> ColliderGeometry::intersectRay(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, Vec3* normal) const {
    // Needed for capsules above all: from inside, a ray could otherwise report its entry into a
    // cap's sphere, which lies within the solid. Through the surface slack, a start on the surface
    // gets nothing either.
    if (contains(origin)) return std::nullopt;
    std::optional<float> t;
    switch (kind_) {
        case ColliderShape::Kind::Box:
            t = rayBox(origin, direction, normal);
            break;
        case ColliderShape::Kind::Sphere:
            t = raySphere(origin, direction, position_, normal);
            break;
        case ColliderShape::Kind::Capsule:
            t = rayCapsule(origin, direction, normal);
            break;
    }
    // A solver may have written the normal before its hit is refused here, so the normal means
    // something only with a result.
    if (!t || *t < 0 || *t > maxDistance) return std::nullopt;
    return t;
}

// In the box's own space the ray enters at the latest of the near face crossings and leaves at the
// earliest far one. With half extents 1, a ray from (-3, 0, 0) along +x crosses at 2 and 4, so it
// enters at 2 with normal -x.
std::optional<float> ColliderGeometry::rayBox(const Vec3& origin, const Vec3& direction,
                                              Vec3* normal) const {
    const Quat inv = glm::inverse(rotation_);
    const Vec3 o = inv * (origin - position_);
    const Vec3 d = inv * direction;
    float tNear = -INFINITY;
    float tFar = INFINITY;
    int nearAxis = 0;
    float nearSign = 1;
    for (int i = 0; i < 3; ++i) {
        const float h = halfExtents_[i];
        // Parallel to this pair of faces, where dividing would break down: the ray either stays
        // between them or misses the box.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - o[i]) / d[i];
        float t2 = (h - o[i]) / d[i];
        float sign = -1;  // entering through the negative face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (tFar < 0) return std::nullopt;
    if (normal) {
        Vec3 n(0);
        n[nearAxis] = nearSign;
        *normal = rotation_ * n;
    }
    return tNear;
}

// Takes the smaller root of t * t + 2 * b * t + c = 0. Aimed at the centre from 5 away with radius
// 1: b = -5, c = 24, disc = 1, so t = 4.
std::optional<float> ColliderGeometry::raySphere(const Vec3& origin, const Vec3& direction,
                                                 const Vec3& center, Vec3* normal) const {
    const Vec3 m = origin - center;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius_ * radius_;
    // Outside and heading away, so both crossings lie behind the origin.
    if (c > 0 && b > 0) return std::nullopt;
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (normal) *normal = glm::normalize(origin + direction * t - center);
    return t;
}

std::optional<float> ColliderGeometry::rayCapsule(const Vec3& origin, const Vec3& direction,
                                                  Vec3* normal) const {
    const Vec3 axis = axisDirection();
    const Vec3 a = position_ - axis * halfSegment_;
    const Vec3 b = position_ + axis * halfSegment_;
    std::optional<float> best;
    Vec3 bestNormal(0);
    // The side: the ray against the infinite cylinder, kept where it lies between the caps.
    if (halfSegment_ > 0) {
        const Vec3 oa = origin - a;
        const float len = 2 * halfSegment_;
        const float dAlong = glm::dot(direction, axis);
        const float oAlong = glm::dot(oa, axis);
        // Without the parts along the axis this is a circle test in the plane across it. dPerp is
        // seldom of unit length, so qa has to stay in the quadratic.
        const Vec3 dPerp = direction - axis * dAlong;
        const Vec3 oPerp = oa - axis * oAlong;
        const float qa = glm::dot(dPerp, dPerp);
        const float qb = glm::dot(oPerp, dPerp);
        const float qc = glm::dot(oPerp, oPerp) - radius_ * radius_;
        const float disc = qb * qb - qa * qc;
        // With qa near 0 the ray runs along the axis and can enter only through a cap.
        if (qa > 1e-12f && disc >= 0) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float along = oAlong + t * dAlong;
            if (t >= 0 && along >= 0 && along <= len) {
                best = t;
                bestNormal = glm::normalize(oPerp + dPerp * t);
            }
        }
    }
    // The caps.
    for (const Vec3& cap : {a, b}) {
        Vec3 n;
        // Half of each cap's sphere is buried in the capsule, but a ray from outside meets the
        // outer surface before it, so the smallest distance is the true entry.
        if (auto t = raySphere(origin, direction, cap, &n); t && *t >= 0 && (!best || *t < *best)) {
            best = t;
            bestNormal = n;
        }
    }
    if (best && normal) *normal = bestNormal;
    return best;
}

}  // namespace tl
