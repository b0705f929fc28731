#pragma once
// The colours of the runner: skies, camera backgrounds and bark.
#include <vector>

#include "platform/core/math.h"

namespace scenes {

struct SkyPair {
    tl::Color top;
    tl::Color bottom;
};

// Soft pairs for the sky backdrop, top over bottom.
inline std::vector<SkyPair> skyPairs() {
    return {
        {{0.33f, 0.62f, 0.93f}, {0.85f, 0.93f, 0.98f}},  // clear morning
        {{0.98f, 0.55f, 0.38f}, {1.00f, 0.86f, 0.62f}},  // warm dusk
        {{0.42f, 0.36f, 0.75f}, {0.95f, 0.65f, 0.70f}},  // violet evening
        {{0.20f, 0.55f, 0.55f}, {0.75f, 0.93f, 0.80f}},  // teal glade
        {{0.55f, 0.75f, 0.95f}, {0.98f, 0.96f, 0.80f}},  // hazy noon
        {{0.85f, 0.40f, 0.55f}, {0.99f, 0.80f, 0.60f}},  // rose sunset
        {{0.25f, 0.35f, 0.65f}, {0.60f, 0.78f, 0.95f}},  // deep blue
    };
}

// Background (clear) colours of the camera, behind everything else.
inline std::vector<tl::Color> backgroundColours() {
    return {
        {0.52f, 0.78f, 0.95f}, {0.96f, 0.80f, 0.62f}, {0.70f, 0.62f, 0.90f},
        {0.55f, 0.85f, 0.75f}, {0.95f, 0.70f, 0.75f}, {0.80f, 0.88f, 0.98f},
    };
}

// Bark tones for the trunk and its branches.
inline std::vector<tl::Color> barkColours() {
    return {
        {0.55f, 0.36f, 0.22f},  // oak
        {0.66f, 0.50f, 0.35f},  // birch-brown
        {0.42f, 0.30f, 0.24f},  // walnut
        {0.60f, 0.42f, 0.30f},  // cedar
    };
}

}  // namespace scenes
