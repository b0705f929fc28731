#pragma once
namespace tl {

class World;

class Graphics {
public:
    Graphics(World& world, int width, int height) : world_(world), width_(width), height_(height) {}
    void updateVisibility() {}
    void render() {}

private:
    World& world_;
    int width_, height_;
};

}  // namespace tl
