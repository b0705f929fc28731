/*
 * Keeps the screen's pixel size at 1x1 or more, so aspect() cannot divide by zero, and counts the
 * changes.
 */
#include "platform/render/screen.h"

#include <string>

#include "platform/core/log.h"

namespace tl {

Screen::Screen(int width, int height) {
    if (width < 1 || height < 1) {
        logWarning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not usable; using 1x1");
        // Both sides are replaced even when one is usable: 800x0 becomes 1x1, not 800x1.
        width = height = 1;
    }
    width_ = width;
    height_ = height;
}

void Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        logWarning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " refused");
        return;
    }
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++changes_;
}

}  // namespace tl
