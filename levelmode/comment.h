#pragma once
// A note for level designers on a scene object; it does nothing in the game.
#include <string>

#include "platform/core/component.h"

namespace AdsPackage::Utilities {

class Comment : public tl::ComponentOf<Comment> {
  public:
    std::string text;
};

}  // namespace AdsPackage::Utilities
