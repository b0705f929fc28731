#pragma once
// Small helpers the shell's screens share.
#include <vector>

namespace tl {
class Object;
}

namespace AdsPackage::Utilities {

class HelperFunctions {
  public:
    // The direct children of `getChildsOfObj` in child order: those whose own active flag is
    // on (whatever their parents'), and with includeInActive the others as well.
    static std::vector<tl::Object*> GetAllChildObjects(const tl::Object& getChildsOfObj,
                                                       bool includeInActive);
};

}  // namespace AdsPackage::Utilities
