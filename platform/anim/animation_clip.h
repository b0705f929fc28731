#pragma once
// A named animation clip of known length; animator states play clips like this.
#include <string>

namespace tl {

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
};

}  // namespace tl
