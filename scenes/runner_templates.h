#pragma once
// Templates of the trunk line: the segment, the plain branch, the coin, the coin burst and
// the special hurdle kinds with their placement options.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "runner/hurdles.h"

namespace tl {
class World;
class Material;
}  // namespace tl

namespace scenes {

struct RunnerTemplates {
    tl::Ref<tl::Object> trunk;
    tl::Ref<tl::Object> branch;
    tl::Ref<tl::Object> coin;
    tl::Ref<tl::Object> coinBurst;
    std::vector<Hurdles> hurdles;
};

// The materials the trunk and branches may wear (VisualHandler picks one per run).
std::vector<std::shared_ptr<tl::Material>> barkMaterials();

RunnerTemplates runnerTemplates(tl::World& world);

// How far a plain branch stands out from the trunk's surface before it grows.
constexpr float kBranchLength = 0.6f;

}  // namespace scenes
