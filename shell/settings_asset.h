#pragma once
// The settings assets' one loading rule: the first use loads the asset by resource name and
// keeps it in `slot` for the app run; without a usable asset a fresh object with the type's
// defaults is kept instead (and never saved).
#include <memory>
#include <utility>

#include "platform/assets/assets.h"

namespace AdsPackage {

template <class T>
T& loadSettingsOnce(std::unique_ptr<T>& slot, const char* resourceName) {
    if (!slot) {
        if (auto loaded = tl::Assets::load<T>(resourceName))
            slot = std::make_unique<T>(std::move(*loaded));
        else
            slot = std::make_unique<T>();
    }
    return *slot;
}

}  // namespace AdsPackage
