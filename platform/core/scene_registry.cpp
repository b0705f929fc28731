#include "platform/core/scene_registry.h"

namespace tl {

void SceneRegistry::add(const std::string& name, Builder builder) {
    for (auto& s : scenes_) {
        if (s.first == name) {
            s.second = std::move(builder);
            return;
        }
    }
    scenes_.emplace_back(name, std::move(builder));
}

bool SceneRegistry::has(const std::string& name) const {
    return find(name) != nullptr;
}

const SceneRegistry::Builder* SceneRegistry::find(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.first == name) return &s.second;
    return nullptr;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& s : scenes_) out.push_back(s.first);
    return out;
}

std::string SceneRegistry::first() const {
    return scenes_.empty() ? std::string() : scenes_[0].first;
}

}  // namespace tl
