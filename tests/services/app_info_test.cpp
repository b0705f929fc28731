// The app's identity: links completed on the first frame, the frame-rate wish, and the one
// instance that survives scene loads while later copies remove themselves.
#include "services/app_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/app/app.h"
#include "platform/core/world.h"

using Quarnel::AppInfo;

namespace {

// Fills the four ids that are appended to link prefixes. The tag ends up in each of them, so a
// finished link tells which copy it came from: tag "a" gives the store id "111a". The other fields
// keep their defaults.
void configure(AppInfo& info, const std::string& tag) {
    info.APPSTORE_ID = "111" + tag;
    info.BUNDLE_ID = "com.quarnel." + tag;
    info.FACEBOOK_ID = "fb" + tag;
    info.TWITTER_NAME = "tw" + tag;
}

}  // namespace

TEST(AppInfoLinks, DefaultsAreThePrefixesAndThePlaceholders) {
    // Made without a world, so no frame can have touched the links: they are still bare prefixes
    // waiting for an id.
    const AppInfo info;
    EXPECT_EQ(info.APP_NAME, "[YOUR_APP_NAME]");
    EXPECT_EQ(info.APPSTORE_ID, "[YOUR_APPSTORE_ID");
    EXPECT_EQ(info.BUNDLE_ID, "[YOUR_BUNDLE_ID]");
    EXPECT_EQ(info.APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id");
    EXPECT_EQ(info.PLAYSTORE_LINK, "market://details?id=");
    EXPECT_EQ(info.APPSTORE_SHARE_LINK, "https://apps.apple.com/app/id");
    EXPECT_EQ(info.PLAYSTORE_SHARE_LINK, "https://play.google.com/store/apps/details?id=");
    EXPECT_EQ(info.APPSTORE_HOMEPAGE, "[YOUR_APPSTORE_PUBLISHER_LINK]");
    EXPECT_EQ(info.PLAYSTORE_HOMEPAGE, "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]");
    EXPECT_EQ(info.FACEBOOK_ID, "[YOUR_FACEBOOK_PAGE_ID]");
    EXPECT_EQ(info.TWITTER_NAME, "[YOUR_TWITTER_PAGE_NAME]");
    EXPECT_EQ(info.SUPPORT_EMAIL, "[YOUR_SUPPORT_EMAIL]");
    EXPECT_EQ(info.FACEBOOK_LINK, "https://www.facebook.com/");
    EXPECT_EQ(info.TWITTER_LINK, "https://twitter.com/");
    EXPECT_EQ(info.targetFrameRate, 60);
}

TEST(AppInfoLinks, TheFirstFrameAppendsTheIdsOnceAndAsksForTheFrameRate) {
    tl::World w;
    AppInfo& info = w.create("App Info").add<AppInfo>();
    // The ids and the frame rate have to be set before the first frame, since that is when they
    // are read.
    configure(info, "a");
    info.targetFrameRate = 30;
    // The instance is known as soon as the component is added, before any frame, but its links are
    // not complete yet at that point.
    EXPECT_EQ(AppInfo::Instance(), &info);
    EXPECT_FALSE(info.linksComplete());
    EXPECT_EQ(info.PLAYSTORE_LINK, "market://details?id=");

    // Three frames instead of one, so that appending on every frame would show up as a repeated
    // id, such as "111a111a".
    w.runFrames(3);
    EXPECT_TRUE(info.linksComplete());
    EXPECT_EQ(info.APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id111a");
    EXPECT_EQ(info.PLAYSTORE_LINK, "market://details?id=com.quarnel.a");
    EXPECT_EQ(info.APPSTORE_SHARE_LINK, "https://apps.apple.com/app/id111a");
    EXPECT_EQ(info.PLAYSTORE_SHARE_LINK,
              "https://play.google.com/store/apps/details?id=com.quarnel.a");
    EXPECT_EQ(info.FACEBOOK_LINK, "https://www.facebook.com/fba");
    EXPECT_EQ(info.TWITTER_LINK, "https://twitter.com/twa");
    EXPECT_EQ(w.app().targetFrameRate(), 30);
}

TEST(AppInfoLinks, ALaterSceneCopyRemovesItselfAndTheFirstKeepsItsLinks) {
    tl::World w;
    for (const char* scene : {"First", "Second"}) {
        w.scenes().add(scene, [scene](tl::World& world) {
            // Each scene makes its own copy with its own tag. If a later copy replaced the first,
            // or wrote into its links, "Second" would appear in them.
            configure(world.create(std::string("App Info ") + scene).add<AppInfo>(), scene);
        });
    }
    w.loadSceneNow("First");
    w.frame();
    AppInfo* first = AppInfo::Instance();
    ASSERT_NE(first, nullptr);
    // These are string copies, not references, so later changes to the survivor's links can't
    // change the expected values along with them.
    const std::string playStore = first->PLAYSTORE_LINK;
    const std::string twitter = first->TWITTER_LINK;
    EXPECT_EQ(playStore, "market://details?id=com.quarnel.First");

    // Loading "Second" must leave no object of that name, as its copy has removed itself. Loading
    // "First" again makes another object with the survivor's own name, so the lookup has to return
    // the original object and not the newcomer.
    for (const char* scene : {"Second", "First"}) {
        w.loadSceneNow(scene);
        w.runFrames(2);
        EXPECT_EQ(AppInfo::Instance(), first) << scene;
        EXPECT_EQ(w.findAll<AppInfo>(true).size(), 1u) << scene;
        EXPECT_EQ(w.findByName(std::string("App Info ") + scene),
                  std::string(scene) == "First" ? &first->object() : nullptr)
            << scene;
        EXPECT_EQ(first->PLAYSTORE_LINK, playStore) << scene;
        EXPECT_EQ(first->TWITTER_LINK, twitter) << scene;
    }
}
