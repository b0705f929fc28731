#include "scenes/shell_services.h"

#include "ads/ads_handler.h"
#include "ads/video_ads_custom.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "scenes/sound_bank.h"
#include "services/app_info.h"
#include "shell/coin_manager.h"
#include "shell/pad_controls.h"
#include "shell/sound_manager.h"

namespace scenes {

void buildShellServices(tl::World& world) {
    // The settings name their sounds; the bank registers them under those names.
    SoundBank::get();

    auto& info = world.create("App Info").add<Quarnel::AppInfo>();
    info.APP_NAME = "Trunk Line";
    info.APPSTORE_ID = "6470000000";
    info.BUNDLE_ID = "com.trunkline.game";
    info.FACEBOOK_ID = "trunklinegame";
    info.TWITTER_NAME = "trunklinegame";
    info.SUPPORT_EMAIL = "support@trunkline.game";
    // The package identifier the store pages are found by ("market://details?id=...").
    world.app().setIdentifier(info.BUNDLE_ID);

    world.create("Shell Sound").add<AdsPackage::SoundManager>();
    world.create("Shell Wallet").add<AdsPackage::CoinManager>();
    world.create("Pad Controls").add<AdsPackage::PadControls>();
    tl::Object& ads = world.create("Ads");
    ads.add<AdsPackage::AdsHandler>();
    ads.add<AdsPackage::VideoAdsCustom>();
}

}  // namespace scenes
