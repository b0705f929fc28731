#pragma once
// The text form of a vector used in log lines: "(x.xx, y.yy, z.zz)", two decimals.
#include <string>

#include "platform/core/math.h"

std::string vectorText(const tl::Vec3& v);
