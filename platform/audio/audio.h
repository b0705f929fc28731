#pragma once
namespace tl {

class World;

class Audio {
public:
    explicit Audio(World& world) : world_(world) {}
    void update(float) {}

private:
    World& world_;
};

}  // namespace tl
