#include "services/app_info.h"

#include "platform/app/app.h"
#include "platform/core/single_instance.h"
#include "platform/core/world.h"

namespace Quarnel {

AppInfo* AppInfo::Instance() {
    return tl::classState<Statics>().instance.get();
}

void AppInfo::onCreate() {
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

void AppInfo::onStart() {
    // A copy of an instance that already completed its links must not extend them again.
    if (linksComplete_) return;
    APPSTORE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    APPSTORE_SHARE_LINK += APPSTORE_ID;
    PLAYSTORE_SHARE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
    linksComplete_ = true;
    world().app().setTargetFrameRate(targetFrameRate);
}

}  // namespace Quarnel
