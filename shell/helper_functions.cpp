/*
 * Looks one level down from the given object: grandchildren are not visited, and an object without
 * children gives an empty list. Returned pointers follow child order, so callers can number them.
 */
#include "shell/helper_functions.h"

#include "platform/core/object.h"

namespace AdsPackage::Utilities {

std::vector<tl::Object*> HelperFunctions::GetAllChildObjects(const tl::Object& getChildsOfObj,
                                                             bool includeInActive) {
    std::vector<tl::Object*> children;
    children.reserve(getChildsOfObj.childCount());
    for (std::size_t i = 0; i < getChildsOfObj.childCount(); ++i) {
        tl::Object* child = getChildsOfObj.child(i);
        if (child->activeSelf() || includeInActive) children.push_back(child);
    }
    return children;
}

}  // namespace AdsPackage::Utilities
