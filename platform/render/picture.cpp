/*
 * Stores an image as one flat array of pixels and keeps its stamp in step with the contents. The
 * constructor settles the size, and single-pixel access is checked against it. Writes finish by
 * taking a new stamp, while a move hands the stamp over together with the pixels.
 */
#include "platform/render/picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace tl {

namespace {
constexpr int kMaxSide = 16384;

std::uint8_t channel(float v) {
    // NaN and both infinities become 0, so positive infinity is not full brightness. Finite values
    // are clamped and rounded: 0.5 gives 127.5, stored as 128.
    if (!std::isfinite(v)) return 0;
    return std::uint8_t(std::lround(clamp01(v) * 255.0f));
}
}  // namespace

Picture::Rgba Picture::toRgba(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Picture::Picture(int width, int height, Rgba fill) : stamp_(nextStamp()) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        logError("Picture size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      pixels_(std::move(other.pixels_)),
      stamp_(other.stamp_) {
    // Zero sizes must go with the emptied pixels: inside() then rejects every coordinate, so the
    // old picture cannot index into missing storage.
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.touch();
}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Without this, a self-move would clear the picture's own pixels.
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    stamp_ = other.stamp_;
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.touch();
    return *this;
}

Picture::Rgba Picture::pixel(int x, int y) const {
    if (!inside(x, y)) {
        logWarning("Picture pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") is outside " + std::to_string(width_) + "x" + std::to_string(height_));
        return {};
    }
    // In a picture 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Picture::setPixel(int x, int y, Rgba value) {
    if (!inside(x, y)) {
        logWarning("Picture pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") is outside " + std::to_string(width_) + "x" + std::to_string(height_));
        return;
    }
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = value;
    touch();
}

void Picture::fill(Rgba value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
    touch();
}

}  // namespace tl
