#pragma once
// The faces the UI painter draws text with, baked into ImGui's font atlas one pixel size at
// a time. ImGui fonts have one size each, so every size a frame asks for is added before the
// frame starts; the painter rebuilds the atlas texture when rebuild() says so. Only the
// painter includes this (it names ImGui types).
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace tl {

class FontCache {
  public:
    struct Face {
        ImFont* font = nullptr;
        bool fakeBold = false;  // no bold file: draw the regular face twice, 1px apart
    };

    void setPath(std::string path);
    const std::string& path() const { return path_; }
    // False once the regular file could not be read.
    bool loaded() const { return !failed_; }

    // Pixel sizes are rounded and clamped to what is worth baking.
    static int bakedPixels(float pixels);
    // Asks for a size in the next rebuild().
    void require(float pixels, bool bold);
    // Adds the asked-for sizes to the atlas and builds it; true when the atlas changed.
    bool rebuild(ImFontAtlas& atlas);
    // The best face for a size (the nearest baked one if that size could not be added),
    // or a null font before the first rebuild.
    Face face(float pixels, bool bold) const;

  private:
    struct Baked {
        int pixels;
        bool bold;
        ImFont* font;
    };
    void readFiles();
    ImFont* add(ImFontAtlas& atlas, int pixels, bool bold);

    std::string path_ = TRUNKLINE_DEFAULT_FONT;
    bool read_ = false;
    bool failed_ = false;
    std::vector<char> regular_;
    std::vector<char> bold_;  // empty: no bold file next to the regular one
    std::vector<Baked> baked_;
    std::vector<Baked> wanted_;
};

}  // namespace tl
