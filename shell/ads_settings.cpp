#include "shell/ads_settings.h"

#include <memory>
#include <utility>

#include "platform/assets/assets.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"

namespace AdsPackage {

struct AdsSettings::Statics {
    std::unique_ptr<AdsSettings> instance;
};

AdsSettings& AdsSettings::Instance() {
    Statics& s = tl::classState<Statics>();
    if (!s.instance) {
        if (auto loaded = tl::Assets::load<AdsSettings>(adsSettingsAssetName))
            s.instance = std::make_unique<AdsSettings>(std::move(*loaded));
        else
            s.instance = std::make_unique<AdsSettings>();
    }
    return *s.instance;
}

void AdsSettings::describe(tl::AssetFields& f) {
    f.field("adsPackageVersionName", adsPackageVersionName);
    f.field("videoAdsAppId", videoAdsAppId);
}

std::string AdsSettings::getVideoAdsAppId() {
    return Instance().videoAdsAppId;
}

void AdsSettings::SetVideoAdsAppId(const std::string& id) {
    if (Instance().videoAdsAppId != id) Instance().videoAdsAppId = id;
}

std::string AdsSettings::getAdPackageVersion() {
    return Instance().adsPackageVersionName;
}

}  // namespace AdsPackage
