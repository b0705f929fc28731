#pragma once
namespace tl {

class World;

class Animation {
public:
    explicit Animation(World& world) : world_(world) {}
    void update(float) {}

private:
    World& world_;
};

}  // namespace tl
