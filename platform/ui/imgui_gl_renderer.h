#pragma once
// Draws Dear ImGui's draw lists with OpenGL: one small program and one vertex and index
// buffer reused every frame. ImGui's texture ids are GL texture names. The font atlases are
// single-channel coverage textures (a quarter of RGBA's size); the program reads their one
// channel as the alpha of white, and pictures as they are. Needs the GL context current in
// every call and in the destructor. GL types stay in the .cpp.
#include <cstddef>
#include <memory>

struct ImDrawData;

namespace tl {

class ImGuiGlRenderer {
  public:
    ImGuiGlRenderer();  // builds the program; ready() says whether it did
    ~ImGuiGlRenderer();
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    bool ready() const;

    // A texture of coverage bytes (one a pixel, rows top first, as ImGui's atlas keeps them);
    // 0, with an error line, when the GL cannot hold it.
    unsigned int uploadCoverage(const unsigned char* pixels, int width, int height);
    void deleteCoverage(unsigned int texture);
    // Bytes the coverage textures take on the GPU side.
    std::size_t coverageBytes() const;

    // The draw lists over whatever is in the frame buffer; leaves blending and the scissor
    // test off, as the scene renderer expects them.
    void render(const ImDrawData& data, int width, int height);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tl
