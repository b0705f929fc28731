#pragma once
// Builds low-poly composite models from coloured boxes, spheres and cylinders.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"

namespace scenes {

class ModelBuilder {
  public:
    ModelBuilder& box(const tl::Vec3& size, const tl::Vec3& at, const tl::Color& color,
                      const tl::Vec3& eulerDegrees = {0, 0, 0});
    ModelBuilder& sphere(float radius, const tl::Vec3& at, const tl::Color& color,
                         const tl::Vec3& scale = {1, 1, 1},
                         const tl::Vec3& eulerDegrees = {0, 0, 0});
    // A square bar of the given thickness from one point to another, with a ball at the far
    // end so bars chained end to end (antlers, tail feathers) have no gaps at the bends.
    ModelBuilder& bar(const tl::Vec3& from, const tl::Vec3& to, float thickness,
                      const tl::Color& color);
    ModelBuilder& cylinder(float radius, float height, const tl::Vec3& at, const tl::Color& color,
                           const tl::Vec3& eulerDegrees = {0, 0, 0});
    std::shared_ptr<tl::Mesh> build(const std::string& name) const;

  private:
    std::vector<tl::Mesh::Part> parts_;
};

}  // namespace scenes
