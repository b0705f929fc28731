#pragma once
// Saves a Picture as a PNG file (screenshots).
#include <string>

#include "platform/render/picture.h"

namespace tl {

// Writes the picture top row first, as image files store it. An empty picture or a file
// that cannot be written is an error line and false.
bool writePng(const std::string& path, const Picture& picture);

}  // namespace tl
