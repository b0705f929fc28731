/*
 * Collects coloured boxes, balls and cylinders and merges them into one mesh. Each part is a
 * shared unit mesh stored with the transform that sizes, turns and places it, and the adding
 * methods return the builder so that calls chain. build() combines the parts in hand and leaves
 * them there, so a second call yields the same shapes plus those added in between.
 */
#include "scenes/model_builder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace scenes {

namespace {

// Read right to left: the part is scaled along its own axes, then turned, then moved. Another
// order would skew turned parts or swing them about the origin.
tl::Mat4 place(const tl::Vec3& at, const tl::Vec3& eulerDegrees, const tl::Vec3& scale) {
    return glm::translate(tl::Mat4(1.0f), at) * glm::mat4_cast(tl::quatFromEuler(eulerDegrees)) *
           glm::scale(tl::Mat4(1.0f), scale);
}

// Factory meshes are shared between every model that uses them.
const std::shared_ptr<const tl::Mesh>& unitBox() {
    static const std::shared_ptr<const tl::Mesh> mesh = tl::Mesh::box({1, 1, 1});
    return mesh;
}
const std::shared_ptr<const tl::Mesh>& unitSphere() {
    static const std::shared_ptr<const tl::Mesh> mesh = tl::Mesh::sphere(0.5f, 12, 8);
    return mesh;
}
const std::shared_ptr<const tl::Mesh>& unitCylinder() {
    static const std::shared_ptr<const tl::Mesh> mesh =
        tl::Mesh::cylinder(0.5f, 1.0f, tl::Mesh::Axis::Y, 12);
    return mesh;
}

}  // namespace

ModelBuilder& ModelBuilder::box(const tl::Vec3& size, const tl::Vec3& at, const tl::Color& color,
                                const tl::Vec3& eulerDegrees) {
    parts_.push_back({unitBox(), place(at, eulerDegrees, size), color});
    return *this;
}

ModelBuilder& ModelBuilder::sphere(float radius, const tl::Vec3& at, const tl::Color& color,
                                   const tl::Vec3& scale, const tl::Vec3& eulerDegrees) {
    // The unit sphere has radius 0.5, so a radius of 0.7 needs a scale of 1.4.
    parts_.push_back({unitSphere(), place(at, eulerDegrees, scale * (2 * radius)), color});
    return *this;
}

ModelBuilder& ModelBuilder::bar(const tl::Vec3& from, const tl::Vec3& to, float thickness,
                                const tl::Color& color) {
    const tl::Vec3 along = to - from;
    const float length = glm::length(along);
    // Dividing by a length near zero gives no usable direction, so a bar this short adds nothing,
    // not even its ball.
    if (length < 1e-5f) return *this;
    // The unit box's y axis turned onto the bar's direction.
    const tl::Quat turn = glm::rotation(tl::Vec3(0, 1, 0), along / length);
    const tl::Mat4 transform = glm::translate(tl::Mat4(1.0f), (from + to) * 0.5f) *
                               glm::mat4_cast(turn) *
                               glm::scale(tl::Mat4(1.0f), {thickness, length, thickness});
    parts_.push_back({unitBox(), transform, color});
    return sphere(thickness * 0.6f, to, color);
}

ModelBuilder& ModelBuilder::cylinder(float radius, float height, const tl::Vec3& at,
                                     const tl::Color& color, const tl::Vec3& eulerDegrees) {
    parts_.push_back(
        {unitCylinder(), place(at, eulerDegrees, {2 * radius, height, 2 * radius}), color});
    return *this;
}

std::shared_ptr<tl::Mesh> ModelBuilder::build(const std::string& name) const {
    return tl::Mesh::combine(name, parts_);
}

}  // namespace scenes
