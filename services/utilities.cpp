#include "services/utilities.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "services/app_info.h"
#include "services/date_time_ticks.h"
#include "services/sound_manager.h"

namespace Quarnel {

namespace {

// Real frame times summed in float drift a little; a wait this close to its end is over.
constexpr double kTimeTolerance = 1e-6;
// Stored text quoted in a log line is cut to this many bytes.
constexpr std::size_t kQuotedTextLimit = 40;

tl::World& world() {
    return tl::World::current();
}

AppInfo* appInfo() {
    AppInfo* info = AppInfo::Instance();
    if (!info) tl::logError("App Info Missing!!!");
    return info;
}

void openLink(const std::string& url) {
    world().app().openLink(url);
}

// Letters and digits of ASCII only: a UTF-8 byte of another script is never one.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

std::string quoted(const std::string& text) {
    if (text.size() <= kQuotedTextLimit) return "\"" + text + "\"";
    return "\"" + text.substr(0, kQuotedTextLimit) + "...\"";
}

}  // namespace

void Utilities::ButtonClickSound() {
    // Buttons click only when the sound service is around; without it they stay quiet.
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(sounds->button, true, 1);
}

void Utilities::GoToScene(const std::string& sceneName) {
    world().loadScene(sceneName);
}

void Utilities::RateApp() {
    AppInfo* info = appInfo();
    if (!info) return;
    switch (world().app().platform()) {
        case tl::Platform::Android:
            openLink(info->PLAYSTORE_LINK);
            break;
        case tl::Platform::Ios:
            openLink(info->APPSTORE_LINK);
            break;
        case tl::Platform::Desktop:
            break;
    }
}

void Utilities::ShowMoreGames() {
    AppInfo* info = appInfo();
    if (!info) return;
    switch (world().app().platform()) {
        case tl::Platform::Android:
            openLink(info->PLAYSTORE_HOMEPAGE);
            break;
        case tl::Platform::Ios:
            openLink(info->APPSTORE_HOMEPAGE);
            break;
        case tl::Platform::Desktop:
            break;
    }
}

void Utilities::OpenFacebookPage() {
    if (AppInfo* info = appInfo()) openLink(info->FACEBOOK_LINK);
}

void Utilities::OpenTwitterPage() {
    if (AppInfo* info = appInfo()) openLink(info->TWITTER_LINK);
}

void Utilities::ContactUs() {
    AppInfo* info = appInfo();
    if (!info) return;
    const std::string subject =
        EscapeURL(info->APP_NAME + " [" + world().app().version() + "] Support");
    const std::string body = EscapeURL("");
    openLink("mailto:" + info->SUPPORT_EMAIL + "?subject=" + subject + "&body=" + body);
}

// Letters, digits and "-_.~" stay as they are; every other byte of the UTF-8 text becomes
// "%" and two upper-case hex digits. Spaces come out as "%20", never "+", because mail
// apps show a "+" in a subject as it is.
std::string Utilities::EscapeURL(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size() * 3);
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

tl::Routine Utilities::CRWaitForRealSeconds(float time) {
    const double start = world().clock().realTime();
    while (world().clock().realTime() - start + kTimeTolerance < double(time))
        co_await tl::nextFrame();
}

std::vector<int> Utilities::GenerateShuffleIndices(int length) {
    if (length < 0) {
        tl::logWarning("Cannot shuffle " + std::to_string(length) + " indices; none are given");
        return {};
    }
    std::vector<int> a(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) a[std::size_t(i)] = i;
    for (int i = 0; i < length; ++i) {
        const int j = world().random().range(i, length);
        std::swap(a[std::size_t(i)], a[std::size_t(j)]);
    }
    return a;
}

void Utilities::StoreTime(const std::string& ppkey, const DateTime& time) {
    const std::optional<std::int64_t> stored = DateTimeTicks::encode(time, world().app().clock());
    if (!stored) {
        tl::logError("Time " + time.text() + " cannot be stored under \"" + ppkey +
                     "\": it is off the calendar in UTC; the key is left as it was");
        return;
    }
    tl::PrefsStore& prefs = world().prefs();
    prefs.setString(ppkey, DateTimeTicks::toText(*stored));
    prefs.save();
}

DateTime Utilities::GetTime(const std::string& ppkey, const DateTime& defaultTime) {
    const std::string text = world().prefs().getString(ppkey, "");
    if (text.empty()) return defaultTime;
    std::optional<DateTime> time;
    if (const std::optional<std::int64_t> stored = DateTimeTicks::parseText(text))
        time = DateTimeTicks::decode(*stored, world().app().clock());
    if (!time) {
        tl::logWarning("Stored time under \"" + ppkey + "\" cannot be read (" + quoted(text) +
                       "); " + defaultTime.text() + " is used");
        return defaultTime;
    }
    return *time;
}

}  // namespace Quarnel
