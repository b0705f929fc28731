#pragma once
// The app's icon: a trunk segment on the grass with a leafy branch rising from it and a coin
// above, in the game's colours, drawn in code so that every size is sharp.
#include <string>

#include "platform/render/picture.h"

namespace packaging {

class TrunkLineIcon {
  public:
    static constexpr int kSmallest = 16;
    static constexpr int kLargest = 1024;

    // A square picture `size` pixels a side, transparent round the rounded tile. Small sizes
    // leave out the fine details (bark grooves, rings, far trees) that would only blur.
    // A size outside kSmallest..kLargest gives an empty picture and an error line.
    static tl::Picture draw(int size);
    // The same design as an SVG document with every detail, for the scalable icon.
    static std::string svg();
};

}  // namespace packaging
