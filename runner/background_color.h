#pragma once
// One pair of sky colours, edited in the scene: the upper and the lower colour of the backdrop.
#include "platform/core/math.h"

struct BackgroundColor {
    tl::Color topColor;
    tl::Color bottomColor;
};
