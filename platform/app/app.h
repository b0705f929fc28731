#pragma once
namespace tl {

class World;

class App {
public:
    explicit App(World& world) : world_(world) {}

private:
    World& world_;
};

}  // namespace tl
