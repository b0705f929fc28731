#pragma once
// Scene builders by name, in build-list order. A builder is scene data: it creates objects,
// sets their fields and wires their events.
#include <functional>
#include <string>
#include <vector>

namespace tl {

class World;

class SceneRegistry {
  public:
    using Builder = std::function<void(World&)>;

    void add(const std::string& name, Builder builder);
    bool has(const std::string& name) const;
    const Builder* find(const std::string& name) const;
    std::vector<std::string> names() const;
    std::string first() const;  // empty when there are no scenes
    bool empty() const { return scenes_.empty(); }

  private:
    std::vector<std::pair<std::string, Builder>> scenes_;
};

}  // namespace tl
