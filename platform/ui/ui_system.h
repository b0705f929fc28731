#pragma once
namespace tl {

class World;

class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    void beginFrame() {}
    void guiPass() {}

private:
    World& world_;
};

}  // namespace tl
