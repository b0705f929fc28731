#pragma once
// An RGBA image with 8 bits per channel, rows from the bottom (like screen positions), as
// read back from a rendered frame.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class Picture {
  public:
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba&) const = default;
    };
    static Rgba toRgba(const Color& c);

    Picture() : stamp_(nextStamp()) {}
    // A size below zero or beyond 16384 on a side is refused with an error (0x0 result).
    Picture(int width, int height) : Picture(width, height, Rgba{0, 0, 0, 0}) {}
    Picture(int width, int height, Rgba fill);
    // A copy has the same contents and so the same stamp; a moved-from picture is empty and
    // gets a stamp of its own.
    Picture(const Picture&) = default;
    Picture& operator=(const Picture&) = default;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Outside the picture: a warning and a transparent black pixel.
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba value);
    void fill(Rgba value);
    void fill(const Color& c) { fill(toRgba(c)); }

    // width * height pixels, row by row from the bottom row. Asking for the writable ones
    // counts as a change (a new stamp): ask again after writing through an old reference.
    const std::vector<Rgba>& pixels() const { return pixels_; }
    std::vector<Rgba>& pixels() {
        touch();
        return pixels_;
    }

    // Names these contents among all pictures of the process: every change gives a new one,
    // so whoever keeps a copy elsewhere (a GPU texture) knows when it is out of date.
    std::uint64_t stamp() const { return stamp_; }

  private:
    static std::uint64_t nextStamp() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
    void touch() { stamp_ = nextStamp(); }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
    std::uint64_t stamp_ = 0;
};

}  // namespace tl
