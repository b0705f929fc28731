#pragma once
// The meadow the animals live in, shared by the scenes that show it: its colours and its
// low-poly tree and bush.
#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace scenes {

inline constexpr tl::Color kGrass{0.46f, 0.72f, 0.36f};
inline constexpr tl::Color kDarkGrass{0.36f, 0.60f, 0.30f};
inline constexpr tl::Color kLeaves{0.30f, 0.62f, 0.32f};
inline constexpr tl::Color kLightLeaves{0.45f, 0.75f, 0.38f};

// One mesh per call: a scene builds each once and plants it many times.
std::shared_ptr<tl::Mesh> meadowTreeMesh();
std::shared_ptr<tl::Mesh> meadowBushMesh();

}  // namespace scenes
