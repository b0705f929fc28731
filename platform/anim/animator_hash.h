#pragma once
#include <string>

namespace tl {

// The id of an animator parameter (or state) name: 32-bit FNV-1a, the same in every run.
int animatorHash(const std::string& name);

}  // namespace tl
