/*
 * Keeps one AdsSettings object for the app run, in a per-class slot that loadSettingsOnce is given
 * together with the asset name. The getters and the setter go through Instance(), so an id set
 * here is seen by later reads.
 */
#include "shell/ads_settings.h"

#include <memory>

#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "shell/settings_asset.h"

namespace AdsPackage {

struct AdsSettings::Statics {
    std::unique_ptr<AdsSettings> instance;
};

AdsSettings& AdsSettings::Instance() {
    return loadSettingsOnce(tl::classState<Statics>().instance, adsSettingsAssetName);
}

// The quoted names tie the members to values in the asset, so renaming one here means renaming it
// there.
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
