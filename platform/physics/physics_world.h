#pragma once
namespace tl {

class World;
struct Collision {};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : world_(world) {}
    void step(float) {}

private:
    World& world_;
};

}  // namespace tl
