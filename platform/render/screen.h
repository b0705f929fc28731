#pragma once
// The size of the screen (the window's drawable area, or the headless screen) in pixels.
#include <cstdint>

namespace tl {

class Screen {
  public:
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return float(width_) / float(height_); }
    // Sizes below one pixel are refused with a warning.
    void setSize(int width, int height);
    // Bumped on every change of size, so layouts can tell they are stale.
    std::uint64_t sizeChangedCount() const { return changes_; }

  private:
    int width_ = 1;
    int height_ = 1;
    std::uint64_t changes_ = 0;
};

}  // namespace tl
