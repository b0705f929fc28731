/*
 * Keeps scenes in a flat list searched by name; a one-step builder is wrapped as a step lister, so
 * steps() handles both kinds alike.
 */
#include "platform/core/scene_registry.h"

namespace tl {

void SceneRegistry::add(const std::string& name, Builder builder) {
    addInSteps(name, [builder = std::move(builder)](SceneSteps& steps) { steps.add(builder); });
}

void SceneRegistry::addInSteps(const std::string& name, StepsBuilder steps) {
    for (auto& s : scenes_) {
        if (s.first == name) {
            // Replacing in place keeps the scene's position, so names() and first() do not change,
            // and no name is listed twice.
            s.second = std::move(steps);
            return;
        }
    }
    scenes_.emplace_back(name, std::move(steps));
}

bool SceneRegistry::has(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.first == name) return true;
    return false;
}

SceneSteps SceneRegistry::steps(const std::string& name) const {
    SceneSteps out;
    // The lister runs anew on each call and fills a list the caller owns.
    for (const auto& s : scenes_)
        if (s.first == name) s.second(out);
    return out;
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
