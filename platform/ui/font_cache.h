#pragma once
// The faces the UI painter draws text with, baked by ImGui one pixel size at a time. ImGui
// fonts have one size each, so every size a frame asks for is baked before the frame starts.
// Each size has an atlas of its own: a new size costs the baking of that size alone, not of
// every size before it. A size holds the sets of glyphs (digits and punctuation, capitals,
// lower case, beyond ASCII) its texts have needed so far; a text that needs another set has
// it baked again with that set. The painter uploads each new atlas
// (single-channel coverage) and frees its pixels on the CPU. Only the painter includes this
// (it names ImGui types).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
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

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void setPath(std::string path);
    const std::string& path() const { return path_; }
    // False once the regular file could not be read.
    bool loaded() const { return !failed_; }

    // Pixel sizes are rounded and clamped to what is worth baking.
    static int bakedPixels(float pixels);
    // Asks for a size in the next rebuild(), with the glyphs `text` needs.
    void require(float pixels, bool bold, std::string_view text = {});
    // Bakes the asked-for sizes; true when an atlas was added or replaced.
    bool rebuild();
    // True when the next rebuild() has something to bake.
    bool wantsRebuild() const { return !wanted_.empty() || baked_.empty(); }
    // While held, what the cache has to say waits instead of going to the log, so that a
    // rebuild() may run on another thread; letting go logs it, on the caller's thread.
    void holdNotes(bool hold);
    // The best face for a size (the nearest baked one if that size could not be added),
    // or a null font before the first rebuild.
    Face face(float pixels, bool bold) const;

    // Atlases baked since the last call, pixels still on the CPU. The caller uploads each,
    // gives it its texture (SetTexID) and frees its pixels (ClearTexData).
    std::vector<ImFontAtlas*> takeNewAtlases();
    // Textures of atlases that were replaced or dropped, for the caller to delete.
    std::vector<unsigned int> takeRetiredTextures();

    int atlasCount() const { return int(baked_.size()); }
    // Bytes the atlases hold on the CPU besides their glyph tables: pixels not yet freed
    // and copies of the font file.
    std::size_t cpuAtlasBytes() const;

  private:
    struct Baked {
        int pixels = 0;
        bool bold = false;
        unsigned glyphSets = 0;              // beyond the first set, see the .cpp
        std::vector<unsigned short> ranges;  // ImGui reads them while it builds
        std::unique_ptr<ImFontAtlas> atlas;
        ImFont* font = nullptr;
        bool fresh = false;  // not handed out by takeNewAtlases() yet
    };
    void readFiles();
    void noteError(std::string text);
    bool bake(Baked& face);
    void retire(Baked& face);
    Baked* find(int pixels, bool bold);

    std::string path_ = TRUNKLINE_DEFAULT_FONT;
    bool read_ = false;
    bool failed_ = false;
    std::vector<char> regular_;
    std::vector<char> bold_;  // empty: no bold file next to the regular one
    std::vector<Baked> baked_;
    std::vector<Baked> wanted_;
    std::vector<unsigned int> retired_;
    bool holdNotes_ = false;
    std::vector<std::string> heldErrors_;
};

}  // namespace tl
