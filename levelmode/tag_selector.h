#pragma once
// Marks a string field of a component as holding an object tag, so that a scene editor can
// offer the list of tags for it. The game itself never reads it.
namespace AdsPackage::Utilities {

struct TagSelector {
    bool UseDefaultTagFieldDrawer = false;
};

}  // namespace AdsPackage::Utilities
