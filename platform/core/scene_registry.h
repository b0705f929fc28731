#pragma once
// Scene builders by name, in build-list order. A builder is scene data: it creates objects,
// sets their fields and wires their events. A scene may be built in steps: a load in the
// background builds one step per frame, so its progress is the share of steps done.
#include <functional>
#include <string>
#include <vector>

namespace tl {

class World;

// The steps of one scene's build, in the order they run.
class SceneSteps {
  public:
    using Step = std::function<void(World&)>;
    void add(Step step) { steps_.push_back(std::move(step)); }
    std::size_t size() const { return steps_.size(); }
    const Step& operator[](std::size_t i) const { return steps_[i]; }

  private:
    std::vector<Step> steps_;
};

class SceneRegistry {
  public:
    using Builder = std::function<void(World&)>;
    using StepsBuilder = std::function<void(SceneSteps&)>;

    // A scene built in one step.
    void add(const std::string& name, Builder builder);
    // A scene built in the steps the function lists.
    void addInSteps(const std::string& name, StepsBuilder steps);
    bool has(const std::string& name) const;
    // The steps of a scene; empty when there is no such scene.
    SceneSteps steps(const std::string& name) const;
    std::vector<std::string> names() const;
    std::string first() const;  // empty when there are no scenes
    bool empty() const { return scenes_.empty(); }

  private:
    std::vector<std::pair<std::string, StepsBuilder>> scenes_;
};

}  // namespace tl
