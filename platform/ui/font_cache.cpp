#include "platform/ui/font_cache.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <utility>

#include "platform/core/log.h"

namespace tl {

namespace {

// Sizes above the largest are drawn by scaling it: big glyphs fill the atlas fast.
constexpr int kSmallestPixels = 6;
constexpr int kLargestPixels = 96;
// Every baked size stays baked; past this many the nearest one is scaled.
constexpr std::size_t kMostFaces = 32;

// A size is baked with the sets of glyphs its texts use so far: a title in capitals never
// pays for lower case, a clock for letters. The first set (space, digits, punctuation and the
// '?' ImGui shows for a missing glyph) is always there; a text that needs another set has the
// size baked again with it.
constexpr unsigned kUpperCase = 1;  // A-Z [ \ ] ^ _
constexpr unsigned kLowerCase = 2;  // ` a-z { | } ~
constexpr unsigned kBeyondAscii = 4;
constexpr ImWchar kFirstRange[] = {0x0020, 0x0040};
constexpr ImWchar kUpperRange[] = {0x0041, 0x005F};
constexpr ImWchar kLowerRange[] = {0x0060, 0x007E};
// Latin, general punctuation, the euro sign and arrows: what UI labels use.
constexpr ImWchar kWideRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E,
                                   0x20AC, 0x20AC, 0x2190, 0x2193, 0};

unsigned glyphSetsOf(std::string_view text) {
    unsigned sets = 0;
    for (const char c : text) {
        const auto byte = std::uint8_t(c);
        if (byte >= 0x80)
            sets |= kBeyondAscii;
        else if (byte >= kLowerRange[0])
            sets |= kLowerCase;
        else if (byte >= kUpperRange[0])
            sets |= kUpperCase;
    }
    return sets;
}

static_assert(std::is_same_v<ImWchar, unsigned short>, "the header keeps ranges as ImWchar");

// ImGui's list of (first, last) pairs, zero-ended, for the sets.
std::vector<ImWchar> rangesFor(unsigned sets) {
    if (sets & kBeyondAscii) return {std::begin(kWideRanges), std::end(kWideRanges)};
    std::vector<ImWchar> out(std::begin(kFirstRange), std::end(kFirstRange));
    if (sets & kUpperCase) out.insert(out.end(), std::begin(kUpperRange), std::end(kUpperRange));
    if (sets & kLowerCase) out.insert(out.end(), std::begin(kLowerRange), std::end(kLowerRange));
    out.push_back(0);
    return out;
}

// No font file comes near this; a bigger one is a wrong path, not a font to load whole.
constexpr std::uintmax_t kLargestFontBytes = 64u << 20;

// The whole file, or false: a folder, a device, a file too large or one that fails to read
// (the stream may throw for a folder) all count as "cannot read".
bool readFile(const std::string& path, std::vector<char>& out) {
    out.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kLargestFontBytes) return false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // Read to its size: growing by doubling would keep up to twice the file.
        out.resize(std::size_t(size));
        in.read(out.data(), std::streamsize(size));
        if (in.gcount() == std::streamsize(size)) return true;
    } catch (const std::exception&) {
    }
    out.clear();
    return false;
}

std::uint32_t bigEndian(const std::vector<char>& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | std::uint8_t(d[at + std::size_t(i)]);
    return v;
}

// A single TrueType or OpenType font whose table directory stays inside the file and has the
// tables the rasteriser reads. stb_truetype trusts its input and reads past the end of a
// broken file, so nothing less reaches it.
bool looksLikeFont(const std::vector<char>& data) {
    if (data.size() < 12) return false;
    const std::uint32_t magic = bigEndian(data, 0, 4);
    if (magic != 0x00010000 && magic != 0x74727565 /* true */ && magic != 0x4F54544F /* OTTO */)
        return false;
    const std::size_t tables = bigEndian(data, 4, 2);
    if (12 + 16 * tables > data.size()) return false;
    int found = 0;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t at = 12 + 16 * t;
        const std::uint64_t offset = bigEndian(data, at + 8, 4);
        const std::uint64_t length = bigEndian(data, at + 12, 4);
        if (offset + length > data.size()) return false;
        const std::string tag(data.data() + at, 4);
        for (const char* needed : {"cmap", "head", "hhea", "hmtx", "maxp"})
            if (tag == needed) ++found;
    }
    return found == 5;
}

// "DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf" in the same folder.
std::string boldPathFor(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).string();
}

}  // namespace

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

void FontCache::setPath(std::string path) {
    if (path == path_) return;
    if (read_) {
        logWarning("Font " + path + " comes too late: the UI already draws with " + path_);
        return;
    }
    path_ = std::move(path);
}

int FontCache::bakedPixels(float pixels) {
    if (!std::isfinite(pixels)) return kSmallestPixels;
    return std::clamp(int(std::lround(pixels)), kSmallestPixels, kLargestPixels);
}

void FontCache::noteError(std::string text) {
    if (holdNotes_)
        heldErrors_.push_back(std::move(text));
    else
        logError(text);
}

void FontCache::holdNotes(bool hold) {
    holdNotes_ = hold;
    if (hold) return;
    for (const std::string& text : heldErrors_) logError(text);
    heldErrors_.clear();
}

void FontCache::readFiles() {
    read_ = true;
    if (!readFile(path_, regular_) || !looksLikeFont(regular_)) {
        noteError("Cannot read the UI font " + path_ + "; drawing with ImGui's own font");
        regular_.clear();
        failed_ = true;
        return;
    }
    if (!readFile(boldPathFor(path_), bold_) || !looksLikeFont(bold_)) bold_.clear();
}

FontCache::Baked* FontCache::find(int pixels, bool bold) {
    for (Baked& b : baked_)
        if (b.pixels == pixels && b.bold == bold) return &b;
    return nullptr;
}

void FontCache::require(float pixels, bool bold, std::string_view text) {
    if (!read_) readFiles();
    int px = bakedPixels(pixels);
    bold = bold && !bold_.empty();
    // ImGui's own font has one set of glyphs whatever is asked.
    const unsigned sets = failed_ ? 0 : glyphSetsOf(text);
    const auto same = [&](const Baked& b) { return b.pixels == px && b.bold == bold; };
    const bool known = std::any_of(baked_.begin(), baked_.end(), same) ||
                       std::any_of(wanted_.begin(), wanted_.end(), same);
    if (!known && baked_.size() + wanted_.size() >= kMostFaces && !baked_.empty()) {
        // No room for another size: the nearest baked one draws the text, so it gets the glyphs.
        const ImFont* nearest = face(pixels, bold).font;
        const auto it = std::find_if(baked_.begin(), baked_.end(),
                                     [nearest](const Baked& b) { return b.font == nearest; });
        if (it == baked_.end()) return;
        px = it->pixels;
        bold = it->bold;
    }
    if (const Baked* b = find(px, bold); b && (b->glyphSets | sets) == b->glyphSets) return;
    for (Baked& w : wanted_) {
        if (!same(w)) continue;
        w.glyphSets |= sets;
        return;
    }
    Baked w;
    w.pixels = px;
    w.bold = bold;
    w.glyphSets = sets;
    wanted_.push_back(std::move(w));
}

void FontCache::retire(Baked& face) {
    if (face.atlas && face.atlas->TexID)
        retired_.push_back(unsigned(reinterpret_cast<std::uintptr_t>(face.atlas->TexID)));
    face.atlas.reset();
    face.font = nullptr;
}

bool FontCache::bake(Baked& face) {
    retire(face);
    face.atlas = std::make_unique<ImFontAtlas>();
    // Tight rows, and no mouse cursors: the system draws the pointer.
    face.atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    ImFontConfig config;
    config.OversampleH = 2;
    config.SizePixels = float(face.pixels);
    face.fresh = true;
    if (failed_) {
        face.bold = false;
        face.font = face.atlas->AddFontDefault(&config);
    } else {
        std::vector<char>& data = face.bold ? bold_ : regular_;
        config.FontDataOwnedByAtlas = false;  // the bytes are ours, shared by every size
        face.ranges = rangesFor(face.glyphSets);
        face.font = face.atlas->AddFontFromMemoryTTF(
            data.data(), int(data.size()), float(face.pixels), &config, face.ranges.data());
    }
    const bool built = face.font && face.atlas->Build();
    // ImGui keeps a copy of the font file per atlas for building again; nothing is built
    // twice here (more glyphs make a new atlas), so the copy goes.
    face.atlas->ClearInputData();
    return built;
}

bool FontCache::rebuild() {
    if (!read_) readFiles();
    if (!wantsRebuild()) return false;
    if (wanted_.empty()) {
        Baked w;
        w.pixels = 14;
        wanted_.push_back(std::move(w));
    }
    bool ok = true;
    for (Baked& w : wanted_) {
        w.bold = w.bold && !failed_;
        Baked* face = find(w.pixels, w.bold);
        if (face) {
            face->glyphSets |= w.glyphSets;  // only ever asked again for more glyphs
        } else {
            baked_.push_back(std::move(w));
            face = &baked_.back();
        }
        ok = bake(*face) && ok;
    }
    wanted_.clear();
    if (ok) return true;

    // A file that looked like a font but did not parse: start over with ImGui's own.
    if (!failed_)
        noteError("The UI font " + path_ + " does not load; drawing with ImGui's own font");
    failed_ = true;
    for (Baked& b : baked_) bake(b);
    return true;
}

FontCache::Face FontCache::face(float pixels, bool bold) const {
    const int px = bakedPixels(pixels);
    const bool realBold = bold && !bold_.empty() && !failed_;
    const Baked* best = nullptr;
    for (const Baked& b : baked_) {
        if (b.bold != realBold || !b.font) continue;
        if (!best || std::abs(b.pixels - px) < std::abs(best->pixels - px)) best = &b;
    }
    // A bold size that did not fit: the regular face, thickened.
    if (!best && realBold) return {face(pixels, false).font, bold};
    if (!best) return {baked_.empty() ? nullptr : baked_.front().font, bold};
    return {best->font, bold && !realBold};
}

std::vector<ImFontAtlas*> FontCache::takeNewAtlases() {
    std::vector<ImFontAtlas*> out;
    for (Baked& b : baked_) {
        if (!b.fresh || !b.atlas) continue;
        b.fresh = false;
        out.push_back(b.atlas.get());
    }
    return out;
}

std::vector<unsigned int> FontCache::takeRetiredTextures() {
    return std::exchange(retired_, {});
}

std::size_t FontCache::cpuAtlasBytes() const {
    std::size_t bytes = 0;
    for (const Baked& b : baked_) {
        if (!b.atlas) continue;
        const std::size_t pixels = std::size_t(b.atlas->TexWidth) * std::size_t(b.atlas->TexHeight);
        if (b.atlas->TexPixelsAlpha8) bytes += pixels;
        if (b.atlas->TexPixelsRGBA32) bytes += pixels * 4;
        for (const ImFontConfig& config : b.atlas->ConfigData)
            if (config.FontData && config.FontDataOwnedByAtlas)
                bytes += std::size_t(config.FontDataSize);
    }
    return bytes;
}

}  // namespace tl
