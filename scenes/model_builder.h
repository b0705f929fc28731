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
                         const tl::Vec3& scale = {1, 1, 1});
    ModelBuilder& cylinder(float radius, float height, const tl::Vec3& at, const tl::Color& color,
                           const tl::Vec3& eulerDegrees = {0, 0, 0});
    std::shared_ptr<tl::Mesh> build(const std::string& name) const;

  private:
    std::vector<tl::Mesh::Part> parts_;
};

}  // namespace scenes
