/*
 * Copies a picture into a byte buffer with its rows flipped and passes that to stb_image_write.
 * The define above the include compiles the library's code into this source file, so it must not
 * be repeated in another one of the same program.
 */
#include "platform/render/png_writer.h"

#include <cstring>
#include <vector>

#include "platform/core/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tl {

bool writePng(const std::string& path, const Picture& picture) {
    if (picture.empty()) {
        logError("PNG '" + path + "' not written: the picture is empty");
        return false;
    }
    if (path.empty()) {
        logError("PNG not written: no path given");
        return false;
    }
    const int w = picture.width(), h = picture.height();
    // Picture rows run from the bottom; the file wants the top row first.
    std::vector<unsigned char> rows(std::size_t(w) * std::size_t(h) * 4);
    const auto& pixels = picture.pixels();
    // With h = 3, row 0 lands in row 2. Copying whole rows relies on Rgba being exactly four bytes
    // in r, g, b, a order.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[std::size_t(h - 1 - y) * std::size_t(w) * 4],
                    &pixels[std::size_t(y) * std::size_t(w)], std::size_t(w) * 4);
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), w * 4)) {
        logError("PNG '" + path + "' could not be written");
        return false;
    }
    return true;
}

}  // namespace tl
