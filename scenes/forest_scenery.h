#pragma once
// The forest the menu-side stages stand in: a camera with the runner's first soft sky far
// behind it, and the low-poly trees and bushes planted round a stage.
#include <memory>
#include <span>
#include <string>

#include "platform/core/math.h"

namespace tl {
class Camera;
class Material;
class Mesh;
class Object;
class World;
}  // namespace tl

namespace scenes {

inline constexpr tl::Color kGrass{0.46f, 0.72f, 0.36f};
inline constexpr tl::Color kDarkGrass{0.36f, 0.60f, 0.30f};
inline constexpr tl::Color kSpotLight{0.98f, 0.86f, 0.55f};
inline constexpr tl::Color kLeaves{0.30f, 0.62f, 0.32f};
inline constexpr tl::Color kLightLeaves{0.45f, 0.75f, 0.38f};

// The main camera ("Main Camera", tagged "MainCamera") at `at` looking at `lookAt`.
tl::Camera& buildSkyCamera(tl::World& world, const tl::Vec3& at, const tl::Vec3& lookAt,
                           float fieldOfView);

std::shared_ptr<tl::Mesh> forestTreeMesh();
std::shared_ptr<tl::Mesh> forestBushMesh();

// Copies of a mesh at fixed spots, each scaled evenly.
struct Planting {
    tl::Vec3 at;
    float scale;
};
void plant(tl::World& world, tl::Object& parent, const std::string& name,
           const std::shared_ptr<tl::Mesh>& mesh, const std::shared_ptr<tl::Material>& material,
           std::span<const Planting> spots);

}  // namespace scenes
