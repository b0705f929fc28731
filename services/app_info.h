#pragma once
// The app's identity and outside links: name, store ids, store and social links, support
// mail. The link fields start as their sites' prefixes; the first frame appends the ids, so
// they are complete only from then on. The first live instance survives scene loads; a
// later copy removes itself before it can extend any link a second time.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Quarnel {

class AppInfo : public tl::ComponentOf<AppInfo> {
  public:
    struct Statics {
        tl::Ref<AppInfo> instance;
    };
    static AppInfo* Instance();

    // Where each link starts; deployment settings, kept here as the defaults.
    static constexpr const char* kAppStoreLinkPrefix = "itms-apps://itunes.apple.com/app/id";
    static constexpr const char* kPlayStoreLinkPrefix = "market://details?id=";
    static constexpr const char* kAppStoreShareLinkPrefix = "https://apps.apple.com/app/id";
    static constexpr const char* kPlayStoreShareLinkPrefix =
        "https://play.google.com/store/apps/details?id=";
    static constexpr const char* kFacebookLinkPrefix = "https://www.facebook.com/";
    static constexpr const char* kTwitterLinkPrefix = "https://twitter.com/";

    std::string APP_NAME = "[YOUR_APP_NAME]";
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    std::string APPSTORE_LINK = kAppStoreLinkPrefix;
    std::string PLAYSTORE_LINK = kPlayStoreLinkPrefix;
    std::string APPSTORE_SHARE_LINK = kAppStoreShareLinkPrefix;
    std::string PLAYSTORE_SHARE_LINK = kPlayStoreShareLinkPrefix;
    std::string APPSTORE_HOMEPAGE = "[YOUR_APPSTORE_PUBLISHER_LINK]";
    std::string PLAYSTORE_HOMEPAGE = "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_PAGE_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_PAGE_NAME]";
    std::string SUPPORT_EMAIL = "[YOUR_SUPPORT_EMAIL]";
    std::string FACEBOOK_LINK = kFacebookLinkPrefix;
    std::string TWITTER_LINK = kTwitterLinkPrefix;
    int targetFrameRate = 60;

    // True once the ids have been appended to the links.
    bool linksComplete() const { return linksComplete_; }

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    bool linksComplete_ = false;
};

}  // namespace Quarnel
