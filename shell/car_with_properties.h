#pragma once
// One vehicle of the garage: its model in the scene and its price in coins (0 or less: free).
#include "platform/core/ref.h"

namespace tl {
class Object;
}

namespace AdsPackage {

struct CarWithProperties {
    tl::Ref<tl::Object> carModel;
    int price = 0;
};

}  // namespace AdsPackage
