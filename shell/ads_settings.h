#pragma once
// The settings of the shell's ad layer: its version text and the app id handed to the
// video-ad SDK. Loaded once from the settings asset "Ads Settings" (resources/Ads
// Settings.json); without a usable asset the placeholder id below is used.
#include <string>

#include "platform/assets/asset_fields.h"

namespace AdsPackage {

class AdsSettings {
  public:
    static constexpr const char* kAssetType = "AdsSettings";
    static constexpr const char* adsSettingsAssetName = "Ads Settings";

    std::string adsPackageVersionName = "Version 1.09 beta 1";
    // Not a real id: a build that still shows it was never given one.
    std::string videoAdsAppId = "VIDEO_ADS_APP_ID";

    // The cached settings of this app run: the asset, or fresh defaults when there is none.
    static AdsSettings& Instance();

    static std::string getVideoAdsAppId();
    // Acts on Instance whatever object it is called on; writes only on a change.
    void SetVideoAdsAppId(const std::string& id);
    static std::string getAdPackageVersion();
    static void DirtyEditor() {}

    void describe(tl::AssetFields& f);

  private:
    struct Statics;
};

}  // namespace AdsPackage
