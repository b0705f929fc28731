/*
 * Formats through a fixed 96-byte buffer; snprintf cuts longer text short, still terminated.
 */
#include "runner/vector_text.h"

#include <cstdio>

std::string vectorText(const tl::Vec3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", double(v.x), double(v.y),
                  double(v.z));
    return buffer;
}
